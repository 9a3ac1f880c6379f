/*
 * Turns one command line into one run of the breach model and up to two output files, and reports
 * the outcome as an exit code. Arguments are first sorted into strings and then checked, so a
 * faulty call ends before a file is opened. The output files are opened before the run: table rows
 * stream into the CSV file while the model steps, and the picture is drawn afterwards from the
 * finished result. Both files are closed before either is committed, and the summary comes last. A
 * separate wrapper turns exhausted memory into an exit code of its own.
 */
#include "hydrograph/hydrograph_cli.h"

#include <charconv>
#include <cmath>
#include <new>
#include <optional>
#include <ostream>

#include "hydrograph/hydrograph.h"
#include "hydrograph/hydrograph_files.h"
#include "hydrograph/hydrograph_output.h"
#include "input/input.h"

namespace {

const char* const kUsage =
    "Aufruf: quarvenik-ganglinie Vw HD BK mD Qin [--intervall SEKUNDEN] [--csv DATEI]\n"
    "                            [--svg DATEI] [--format de]\n"
    "  Vw   Stauvolumen [m3]\n"
    "  HD   Dammhoehe [m]\n"
    "  BK   Dammkronenbreite [m]\n"
    "  mD   Dammboeschungsneigung 1:mD [-]\n"
    "  Qin  Hochwasserzufluss [m3/s], darf 0 sein\n"
    "  --intervall SEKUNDEN  fester Abstand der Zeilen der CSV-Tabelle, auf ganze\n"
    "                        Zeitschritte zu 0.01 s gerundet; Vorgabe: der groesste von\n"
    "                        0.01, 0.02, 0.05 ... 10 s mit mindestens 50 Zeilen vor dem\n"
    "                        Maximum\n"
    "  --csv DATEI           Ganglinie als CSV-Tabelle schreiben\n"
    "  --svg DATEI           Ganglinie als SVG-Bild schreiben\n"
    "  --format de           CSV mit Semikolon und Dezimalkomma (Vorgabe: Komma und Punkt)\n"
    "  -h, --hilfe, --help   diesen Text zeigen\n"
    "Rueckgabewerte: 0 Erfolg, 2 Aufruffehler (nichts geschrieben), 3 Rechnung ohne\n"
    "  Ergebnis (nichts geschrieben), 4 Datei nicht schreibbar (keine Datei ersetzt),\n"
    "  5 Arbeitsspeicher reicht nicht (keine halbe Datei)\n";

const char* const kProgram = "quarvenik-ganglinie: ";

// Indexed together with kQuantityKeys and the value slots in ReadValues: all three must keep the
// order Vw, HD, BK, mD, Qin of the command line.
const char* const kNames[] = {"Stauvolumen Vw", "Dammhoehe HD", "Dammkronenbreite BK",
                              "Dammboeschungsneigung mD", "Zufluss Qin"};

// The arguments as typed, not yet converted or judged. An empty optional means that the option was
// not given, which ParseArguments also uses to detect a repeated one.
struct Arguments {
    std::vector<std::string> values;
    std::optional<std::string> interval;
    std::optional<std::string> csv;
    std::optional<std::string> svg;
    std::optional<std::string> format;
    bool help = false;
};

// Reads the arguments; "" or an error message.
std::string ParseArguments(const std::vector<std::string>& args, Arguments& parsed) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help ends the parsing at once, so later arguments are not looked at, while an error
        // further left still wins: "--help --foo" shows the help, "--foo --help" reports the
        // unknown option.
        if (arg == "-h" || arg == "--hilfe" || arg == "--help") {
            parsed.help = true;
            return "";
        }
        // Only a double dash marks an option. "-5" is therefore taken as a value and judged by
        // ReadValues with the others.
        if (arg.rfind("--", 0) != 0) {
            parsed.values.push_back(arg);
            continue;
        }
        // Picks the option's target once, so that the checks for a repeated option and for a
        // forgotten value serve all four options alike.
        std::optional<std::string>* slot = arg == "--intervall" ? &parsed.interval
                                           : arg == "--csv"     ? &parsed.csv
                                           : arg == "--svg"     ? &parsed.svg
                                           : arg == "--format"  ? &parsed.format
                                                                : nullptr;
        if (slot == nullptr) return "Unbekannte Option \"" + arg + "\".";
        if (slot->has_value()) return "Die Option " + arg + " ist mehrfach angegeben.";
        // A value that looks like an option is one forgotten value, not a
        // file name: "--csv --svg b.svg" would write a file "--svg".
        if (i + 1 == args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0)
            return "Der Option " + arg + " fehlt ihr Wert.";
        *slot = args[++i];
    }
    return "";
}

// A positive finite number of seconds, in the C locale's notation.
bool ParseInterval(const std::string& token, double& seconds) {
    // from_chars takes neither leading blanks nor a plus sign and ignores the locale. "5s"
    // converts to 5 but stops before the end, so the pointer test rejects it; "inf" converts too,
    // hence the test for finite. A rejected "-3" still leaves -3 in `seconds`, so callers must not
    // use it after false.
    const char* first = token.data();
    const char* last = first + token.size();
    const auto result = std::from_chars(first, last, seconds);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(seconds) && seconds > 0;
}

// The table goes into the output file while the run goes.
class CsvFileWriter : public HydrographCsvWriter {
public:
    // Keeps only a reference: `file` must outlive this writer.
    CsvFileWriter(AtomicOutputFile& file, NumberFormat format)
        : HydrographCsvWriter(format), file_(file) {}
    // If the file cannot be restarted, ComputeHydrograph finds the default spacing by a run
    // without the table first.
    bool Restartable() const override { return file_.Restartable(); }

protected:
    // The first call uses the stream as it was opened; every later one restarts the file, because
    // the rows written so far are then void.
    std::ostream& Begin() override {
        if (!started_) {
            started_ = true;
            return file_.Stream();
        }
        return file_.Restart();
    }

private:
    AtomicOutputFile& file_;
    bool started_ = false;
};

class Ganglinie {
public:
    Ganglinie(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    int Run(const std::vector<std::string>& args) {
        Arguments parsed;
        const std::string problem = ParseArguments(args, parsed);
        if (!problem.empty()) return UsageError(problem);
        if (parsed.help) {
            out_ << kUsage;
            return 0;
        }
        // Tested only after the help, which needs no values.
        if (parsed.values.size() != 5)
            return UsageError("Erwartet werden genau fuenf Werte (Vw HD BK mD Qin), angegeben " +
                              std::to_string(parsed.values.size()) + ".");
        NumberFormat format = NumberFormat::Point;
        if (parsed.format) {
            if (*parsed.format != "de")
                return UsageError("Unbekanntes Format \"" + *parsed.format +
                                  "\": erlaubt ist nur de.");
            format = NumberFormat::Comma;
        }
        // One file for both would leave only the picture: the table would be
        // lost. Compared as files, so that links are found too.
        if (parsed.csv && parsed.svg && SameOutputFile(*parsed.csv, *parsed.svg))
            return UsageError("CSV-Datei und SVG-Datei muessen verschiedene Dateien sein.");

        // Without --intervall the spacing stays 0, which lets ComputeHydrograph choose it from the
        // run. A tiny interval is accepted: 0.004 s is 0.4 steps, rounds to 0 and is raised to one
        // step.
        HydrographInput input;
        if (parsed.interval && !ParseInterval(*parsed.interval, input.intervalSeconds))
            return UsageError("Ungueltiges Intervall \"" + *parsed.interval +
                              "\": erwartet wird eine positive endliche Zahl von Sekunden.");
        // ReadValues has already written a message for each rejected value, so the usage text is
        // not added here.
        if (!ReadValues(parsed.values, input)) return kExitUsage;
        for (const std::string& warning : input.warnings)
            err_ << "Warnung: " << warning << " Es wird trotzdem gerechnet.\n";

        // Declared before `table`, which refers to the CSV file, so that they are destroyed after
        // it. Opening both now reports an unusable path before the computation is spent.
        std::optional<AtomicOutputFile> csv;
        std::optional<AtomicOutputFile> svg;
        if (parsed.csv && !Open(csv, *parsed.csv, "CSV-Datei")) return kExitFile;
        if (parsed.svg && !Open(svg, *parsed.svg, "SVG-Datei")) return kExitFile;

        std::optional<CsvFileWriter> table;
        if (csv) table.emplace(*csv, format);
        const HydrographResult result = ComputeHydrograph(input, table ? &*table : nullptr);
        if (!result.ok) {
            err_ << kProgram
                 << "Die Simulation wurde ohne Ergebnis abgebrochen (ausgefuehrte Zeitschritte: "
                 << result.steps << "): Der Zustand wurde nicht endlich, oder die Grenze von "
                 << kMaxBreachSteps << " Zeitschritten wurde erreicht. Es wurde nichts "
                 << "geschrieben.\n";
            return kExitStopped;
        }

        // Both files are completed before the first commit, so a write error in either one leaves
        // both targets as they were.
        if (csv && !csv->Close()) return NotWritten(*csv, "CSV-Datei");
        if (svg) {
            WriteHydrographSvg(svg->Stream(), input, result);
            if (!svg->Close()) return NotWritten(*svg, "SVG-Datei");
        }
        if (csv && !csv->Commit()) return NotWritten(*csv, "CSV-Datei");
        // The two commits are separate steps: if this one fails, the CSV file is already in place,
        // and the user is told so.
        if (svg && !svg->Commit()) {
            NotWritten(*svg, "SVG-Datei");
            if (csv)
                err_ << kProgram << "Die CSV-Datei \"" << csv->Path() << "\" ist geschrieben.\n";
            return kExitFile;
        }

        WriteHydrographSummary(out_, input, result);
        if (csv || svg) out_ << '\n';
        if (csv)
            out_ << "CSV-Datei geschrieben: " << csv->Path() << " (" << result.tableRows
                 << " Zeilen)\n";
        if (svg) out_ << "SVG-Datei geschrieben: " << svg->Path() << "\n";
        // Flushing first makes a failed write of buffered text show in the stream's state. The
        // call then returns kExitFile even though the files are already committed.
        out_.flush();
        return out_ ? 0 : kExitFile;
    }

private:
    int UsageError(const std::string& message) {
        err_ << kProgram << message << "\n" << kUsage;
        return kExitUsage;
    }

    // Checks the five values as the calculator checks typed ones; false
    // after the messages if one is rejected.
    bool ReadValues(const std::vector<std::string>& values, HydrographInput& input) {
        double* const slots[] = {&input.Vw, &input.HD, &input.BK, &input.mD, &input.Qin};
        bool rejected = false;
        // Goes through all five values even after a rejection, so that two wrong values give two
        // messages in one call. A warning does not reject: the value is used and the text is kept
        // in `input` for Run and the summary.
        for (int k = 0; k < 5; ++k) {
            const ValueVerdict verdict = JudgeValue(values[k], kQuantityKeys[k], *slots[k]);
            if (verdict == ValueVerdict::Accepted) continue;
            const std::string rule = ValueRuleText(verdict, kQuantityKeys[k]);
            if (verdict == ValueVerdict::Warning) {
                input.warnings.push_back(rule);
                continue;
            }
            err_ << kProgram << "Wert " << k + 1 << " (" << kNames[k] << ") \"" << values[k]
                 << "\" abgelehnt: " << rule << "\n";
            rejected = true;
        }
        return !rejected;
    }

    // Constructs the file in place, since it is referred to later. The links are followed for the
    // hint, so a link to a directory is named as one too.
    bool Open(std::optional<AtomicOutputFile>& file, const std::string& path, const char* what) {
        file.emplace(path);
        if (file->Open()) return true;
        err_ << kProgram << "Die " << what << " \"" << path << "\" kann nicht angelegt werden"
             << (IsDirectory(FollowLinks(path)) ? " (ein Verzeichnis)" : "")
             << ". Es wurde nichts geschrieben.\n";
        return false;
    }

    // Serves failed closes and failed commits alike, and returns the exit code so that callers can
    // pass it straight on.
    int NotWritten(const AtomicOutputFile& file, const char* what) {
        err_ << kProgram << "Die " << what << " \"" << file.Path()
             << "\" konnte nicht geschrieben werden. Keine Datei wurde ersetzt.\n";
        return kExitFile;
    }

    std::ostream& out_;
    std::ostream& err_;
};

}  // namespace

int RunGanglinie(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    return Ganglinie(out, err).Run(args);
}

// Only bad_alloc is caught; other exceptions pass through to the caller. When the handler runs,
// the locals of `body` have been destroyed, its output files among them, and their memory is free
// again.
int WithMemoryGuard(std::ostream& err, const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        // Plain text only: this must not need memory itself.
        err << "quarvenik-ganglinie: Der Arbeitsspeicher reicht nicht aus; das Programm wurde "
               "abgebrochen. Nicht fertig geschriebene Dateien wurden entfernt.\n";
        err.flush();
        return kExitMemory;
    }
}
