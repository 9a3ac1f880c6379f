/*
 * Reads the command line into Arguments, checks the result and builds the German usage text, all
 * by walking the rows of kOptions. ParseArguments fills the record and judges each argument by
 * itself; NotAllowedIn, WithoutWhatItNeeds, SameFiles and NameProblem then look at the filled
 * record as a whole and leave it unchanged. A problem comes back as a message, an option or a list
 * of options, and an empty result means there is none. The synopsis table feeds both the usage
 * text and RequiredIn. That table and the finished text are built at their first use and kept for
 * the rest of the run.
 */
#include "ganglinie/options.h"

#include <cctype>

#include "platform/file_identity.h"
#include "platform/file_names.h"
#include "platform/program_text.h"

namespace {

// The row order is the enum's: RowOf indexes by it.
constexpr bool RowsInEnumOrder() {
    for (std::size_t k = 0; k < kOptionCount; ++k)
        if (static_cast<std::size_t>(kOptions[k].option) != k) return false;
    return true;
}
// Swapping the rows of Csv and Svg, for example, would put value 2 at index 1 and stop the build,
// instead of letting RowOf return the wrong row at run time.
static_assert(RowsInEnumOrder(), "kOptions must list its rows in the order of enum Option");

// The usage's columns: the synopsis wraps at this width, the description
// of an option begins in this column.
constexpr std::size_t kSynopsisWidth = 83;
constexpr std::size_t kSynopsisIndent = 28;
constexpr std::size_t kHelpColumn = 24;

const char* const kValuesHelp =
    "  Vw   Stauvolumen [m3]\n"
    "  HD   Dammhoehe [m]\n"
    "  BK   Dammkronenbreite [m]\n"
    "  mD   Dammboeschungsneigung 1:mD [-]\n"
    "  Qin  Hochwasserzufluss [m3/s], darf 0 sein\n";

const char* const kExitCodesHelp =
    "Rueckgabewerte: 0 Erfolg (mit --eingabe auch mit Faellen ohne Ergebnis, die die\n"
    "  Schlusszeile zaehlt), 2 Aufruffehler oder Fehler der Eingabedatei (nichts\n"
    "  geschrieben), 3 der eine Fall blieb ohne Ergebnis (nichts geschrieben), 4 eine\n"
    "  Datei nicht schreibbar (die Meldung nennt, was ersetzt ist), 5 Arbeitsspeicher\n"
    "  reicht nicht (keine halbe Datei), abgebrochen: 128 + Signal, unter Windows\n"
    "  0xC000013A\n";

// The names of a row, split at ", ".
std::vector<std::string> NamesOf(const OptionRow& row) {
    std::vector<std::string> names;
    const std::string all = row.names;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = all.find(", ", start);
        // After the last name comma is npos, and the huge count that results is cut by substr at
        // the end of the string. "-h, --hilfe, --help" gives three names.
        names.push_back(all.substr(start, comma - start));
        if (comma == std::string::npos) return names;
        start = comma + 2;
    }
}

// Matches a whole name exactly, so case counts and abbreviations are not found. The pointer goes
// into the static table and stays valid; null means unknown.
const OptionRow* RowNamed(const std::string& name) {
    for (const OptionRow& row : kOptions)
        for (const std::string& alias : NamesOf(row))
            if (alias == name) return &row;
    return nullptr;
}

// "--csv DATEI", or "--empfindlichkeit".
std::string WithArgument(Option option) {
    const OptionRow& row = RowOf(option);
    return OptionName(option) + (row.argument != nullptr ? std::string(" ") + row.argument : "");
}

// The words of a synopsis line, each kept whole when the line wraps.
std::vector<std::string> SynopsisWords(const SynopsisLine& line) {
    std::vector<std::string> words;
    const std::string values = line.values;
    for (std::size_t start = 0; start < values.size();) {
        const std::size_t blank = values.find(' ', start);
        words.push_back(values.substr(start, blank - start));
        start = blank == std::string::npos ? values.size() : blank + 1;
    }
    for (const Option option : line.required) words.push_back(WithArgument(option));
    for (std::size_t k = 0; k < line.optional.size(); ++k) {
        const Option option = line.optional[k];
        const std::optional<Option> needs = RowOf(option).needs;
        const std::optional<Option> nextNeeds =
            k + 1 < line.optional.size() ? RowOf(line.optional[k + 1]).needs : std::nullopt;
        // For --unsicherheit the next option needs it, so the word is "[--unsicherheit SPANNEN"
        // without a closing bracket. --stichproben-csv is followed by --jobs, which needs nothing,
        // so it ends in "]]".
        const bool parent = nextNeeds == option;
        const bool lastChild = needs && nextNeeds != needs;
        words.push_back("[" + WithArgument(option) + (parent ? "" : "]") + (lastChild ? "]" : ""));
    }
    return words;
}

std::string BuildUsage() {
    std::string usage;
    bool first = true;
    for (const SynopsisLine& line : SynopsisLines()) {
        // Both beginnings are 27 characters long, so the first word after them starts in column
        // kSynopsisIndent, just as on wrapped lines.
        std::string current = first ? "Aufruf: quarvenik-ganglinie" : "        quarvenik-ganglinie";
        first = false;
        for (const std::string& word : SynopsisWords(line)) {
            if (current.size() + 1 + word.size() > kSynopsisWidth) {
                usage += current + "\n";
                // One blank less than the indent, because each word brings its own blank in front.
                current = std::string(kSynopsisIndent - 1, ' ');
            }
            current += " " + word;
        }
        usage += current + "\n";
    }
    usage += kValuesHelp;
    for (const OptionRow& row : kOptions) {
        std::string head = std::string("  ") + row.names;
        if (row.argument != nullptr) head += std::string(" ") + row.argument;
        // At least two blanks must separate the names from the description. "  --csv DATEI" has 13
        // characters and gets 11 blanks; "  --unsicherheit SPANNEN" already fills all 24, so its
        // description starts on the next line.
        head += head.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - head.size(), ' ')
                                               : "\n" + std::string(kHelpColumn, ' ');
        const std::string help = row.help;
        std::size_t start = 0;
        while (true) {
            const std::size_t end = help.find('\n', start);
            // The head stands only before the first line of the description; the lines after it
            // are indented to the same column.
            usage += (start == 0 ? head : std::string(kHelpColumn, ' ')) +
                     help.substr(start, end - start) + "\n";
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    usage += kExitCodesHelp;
    return usage;
}

}  // namespace

std::string OptionName(Option option) { return NamesOf(RowOf(option)).front(); }

// Expects an empty `parsed`: entries already in it would count as given before. After an error it
// keeps what was read up to that point.
std::string ParseArguments(const std::vector<std::string>& args, Arguments& parsed) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "-2" is a value, to be rejected by the value rules; "-x" an option.
        const bool looksLikeOption =
            arg.rfind("--", 0) == 0 ||
            (arg.size() > 1 && arg[0] == '-' && std::isalpha(static_cast<unsigned char>(arg[1])));
        if (!looksLikeOption) {
            parsed.values.push_back(arg);
            continue;
        }
        // "--csv=a.csv" as "--csv a.csv".
        const std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string::npos;
        const std::string name = arg.substr(0, equals);
        const OptionRow* row = RowNamed(name);
        if (row == nullptr) return "Unbekannte Option \"" + ConsoleText(arg) + "\".";
        if (row->argument == nullptr && equals != std::string::npos)
            return "Die Option " + name + " erwartet keinen Wert.";
        // Returns at once, so whatever follows is not even read, but an error in an earlier
        // argument has already been reported.
        if (row->option == Option::Help || row->option == Option::Version) {
            parsed.given[static_cast<std::size_t>(row->option)] = "";
            return "";
        }
        // The slot belongs to the row and not to the spelling, so "--saat 1 --startwert 2" is
        // refused as given twice.
        std::optional<std::string>& slot = parsed.given[static_cast<std::size_t>(row->option)];
        if (slot.has_value()) return "Die Option " + name + " ist mehrfach angegeben.";
        if (row->argument == nullptr) {
            slot = "";
            continue;
        }
        if (equals != std::string::npos) {
            // Both ways of writing refuse an empty value, so "" in a slot means a switch that was
            // given.
            if (equals + 1 == arg.size()) return "Der Option " + name + " fehlt ihr Wert.";
            slot = arg.substr(equals + 1);
            continue;
        }
        // A value that looks like an option is one forgotten value, not a
        // file name: "--csv --svg b.svg" would write a file "--svg".
        if (i + 1 == args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0)
            return "Der Option " + name + " fehlt ihr Wert.";
        // Moves past the value as well, so that the loop does not read it again as an argument of
        // its own.
        slot = args[++i];
    }
    return "";
}

// The options that need --unsicherheit must stay directly behind it in both lists, or
// SynopsisWords sets the brackets wrongly. RequiredIn hands out references into this table, which
// is why it is static.
const std::vector<SynopsisLine>& SynopsisLines() {
    static const std::vector<SynopsisLine> lines = {
        {kOneCase,
         "Vw HD BK mD Qin",
         {},
         {Option::Interval, Option::Csv, Option::Svg, Option::Xlsx, Option::Report, Option::Format,
          Option::Sensitivity, Option::Uncertainty, Option::Samples, Option::Seed,
          Option::RegressionErrors, Option::SamplesCsv, Option::Jobs, Option::DamId, Option::DamName, Option::Office,
          Option::Project, Option::Author, Option::Checker, Option::HeadFile}},
        {kInventory,
         "",
         {Option::Input, Option::Folder},
         {Option::Interval, Option::Format, Option::Jobs, Option::Crs, Option::Sheet,
          Option::Columns, Option::Strict, Option::Uncertainty, Option::Samples, Option::Seed,
          Option::OverviewOnly, Option::Fast, Option::Office, Option::Project, Option::Author,
          Option::Checker, Option::HeadFile}},
    };
    return lines;
}

const std::vector<Option>& RequiredIn(unsigned mode) {
    // The mode is compared as a whole, so kEitherMode matches no line and gets the empty list,
    // which is static because a reference to it is returned.
    for (const SynopsisLine& line : SynopsisLines())
        if (line.mode == mode) return line.required;
    static const std::vector<Option> none;
    return none;
}

const std::string& UsageText() {
    static const std::string usage = BuildUsage();
    return usage;
}

// A row is refused if it shares no bit with `mode`; rows with kEitherMode, such as Help, therefore
// pass in each of the two modes.
std::vector<Option> NotAllowedIn(const Arguments& parsed, unsigned mode) {
    std::vector<Option> refused;
    for (const OptionRow& row : kOptions)
        if (parsed.Has(row.option) && (row.modes & mode) == 0) refused.push_back(row.option);
    return refused;
}

std::optional<Option> WithoutWhatItNeeds(const Arguments& parsed) {
    for (const OptionRow& row : kOptions)
        if (parsed.Has(row.option) && row.needs && !parsed.Has(*row.needs)) return row.option;
    return std::nullopt;
}

// Takes only the rows with a `file` text. --eingabe and --berichtkopf have the argument DATEI too
// but are read, so they are left out here and found by PathOptions.
std::vector<Option> FileOptions() {
    std::vector<Option> files;
    for (const OptionRow& row : kOptions)
        if (row.file != nullptr) files.push_back(row.option);
    return files;
}

// One file for two outputs would leave only the last: the others would be
// lost. Compared as files, so that links are found too. A device or a pipe
// (/dev/null) takes them all and loses none.
std::string SameFiles(const Arguments& parsed) {
    const std::vector<Option> files = FileOptions();
    for (std::size_t a = 0; a < files.size(); ++a) {
        // Starting at a + 1 looks at each pair once and keeps an option from being compared with
        // itself.
        for (std::size_t b = a + 1; b < files.size(); ++b) {
            const std::optional<std::string>& first = parsed[files[a]];
            const std::optional<std::string>& second = parsed[files[b]];
            if (first && second && SameOutputFile(ArgumentPath(*first), ArgumentPath(*second)) &&
                !IsDeviceOrPipe(ArgumentPath(*first)))
                return std::string(RowOf(files[a]).file) + " und " + RowOf(files[b]).file +
                       " muessen verschiedene Dateien sein.";
        }
    }
    return "";
}

std::vector<Option> PathOptions() {
    std::vector<Option> paths;
    for (const OptionRow& row : kOptions)
        if (row.argument != nullptr &&
            (std::string(row.argument) == "DATEI" || std::string(row.argument) == "ORDNER"))
            paths.push_back(row.option);
    return paths;
}

std::string NameProblem(const Arguments& parsed) {
    for (const Option option : PathOptions()) {
        const std::optional<std::string>& argument = parsed[option];
        if (!argument) continue;
        // The first path with a fault ends the search, so the message names one option even if
        // several paths are affected.
        const PathNameFault found = SystemNameFault(ArgumentPath(*argument));
        if (found.fault == NameFault::None) continue;
        const std::string part = "\"" + PathText(found.part) + "\"";
        std::string why;
        if (found.fault == NameFault::TrailingBlank)
            why = part + " endet mit einem Leerzeichen, das Windows weglaesst.";
        if (found.fault == NameFault::TrailingDot)
            why = part + " endet mit einem Punkt, den Windows weglaesst.";
        if (found.fault == NameFault::Device)
            why = part + " ist unter Windows das Geraet " + ConsoleText(found.device) +
                  ", keine Datei und kein Ordner.";
        if (found.fault == NameFault::Character)
            why = found.character == ":"
                      ? part + " enthaelt einen Doppelpunkt, mit dem Windows einen "
                               "verborgenen Datenstrom der Datei davor benennt."
                      : part + " enthaelt das Zeichen \"" + ConsoleText(found.character) +
                            "\", das Windows in Namen nicht zulaesst.";
        return "Der Pfad \"" + ConsoleText(*argument) + "\" von " + OptionName(option) +
               " geht unter Windows nicht: " + why;
    }
    return "";
}
