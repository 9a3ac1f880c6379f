/*
 * Runs the command line of the hydrograph tool: it parses and checks the arguments, computes one
 * case or hands a whole inventory to RunInventory, and returns the exit code. For one case, Run
 * first turns away what it can before opening a file, then opens the outputs, computes, writes and
 * closes them, and commits them together at the end. An error on the way returns early, so that
 * nothing is put in place. The summary goes to the output stream after the commit, because it
 * reports the files as written. RunGanglinie wraps the run and turns an interruption into its own
 * message and exit code.
 */
#include "ganglinie/cli.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <ostream>
#include <thread>
#include <utility>

#include "ensemble/sensitivity.h"
#include "ensemble/uncertainty.h"
#include "ganglinie/case_files.h"
#include "ganglinie/interruption.h"
#include "ganglinie/inventory_command.h"
#include "ganglinie/messages.h"
#include "ganglinie/options.h"
#include "ganglinie/report_head.h"
#include "ganglinie/run_progress.h"
#include "hydrograph/hydrograph.h"
#include "input/quantity.h"
#include "input/value_check.h"
#include "platform/file_identity.h"
#include "platform/interruption.h"
#include "platform/program_text.h"
#include "quarvenik_version.h"
#include "writers/distribution_picture.h"
#include "writers/html_report.h"
#include "writers/hydrograph_workbook.h"
#include "writers/samples_table.h"
#include "writers/spreads_report.h"
#include "writers/summary.h"
#include "writers/uncertainty_summary.h"

namespace {

// The most threads --jobs may ask for: more than any machine this runs on
// has cores, few enough that a typing error does not start a million.
constexpr std::size_t kMaxJobs = 1024;

// What the messages call the file of `option`.
const char* FileWhat(Option option) { return RowOf(option).file; }

// A positive finite number of seconds, in the C locale's notation.
bool ParseInterval(const std::string& token, double& seconds) {
    const char* first = token.data();
    const char* last = first + token.size();
    // from_chars stops at the first character it cannot use, so the end is compared to refuse
    // "10s". It also reads "inf" and "nan", which the finite test turns away.
    const auto result = std::from_chars(first, last, seconds);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(seconds) && seconds > 0;
}

// A whole number from `lowest` to `highest`, digits only.
template <class Whole>
bool ParseWhole(const std::string& token, Whole lowest, Whole highest, Whole& value) {
    const char* first = token.data();
    const char* last = first + token.size();
    // Refuses an empty text, a sign or a blank before from_chars sees it. A number too large for
    // the type comes back as an error; one merely outside the limits is already stored in `value`
    // when this returns false, so callers must not go on with it.
    if (first == last || *first < '0' || *first > '9') return false;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && value >= lowest && value <= highest;
}

// "EPSG:2056" from "EPSG:2056" or "epsg:2056": the prefix and one to six
// digits without a leading zero; "" for anything else.
std::string CrsName(const std::string& token) {
    const std::string prefix = "epsg:";
    // "EPSG:25832" has five characters of prefix and five digits. The lower limit guarantees at
    // least one digit, which the test of digits[0] below relies on.
    if (token.size() <= prefix.size() || token.size() > prefix.size() + 6) return "";
    for (std::size_t k = 0; k < prefix.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(token[k])) != prefix[k]) return "";
    const std::string digits = token.substr(prefix.size());
    if (digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return "";
    return "EPSG:" + digits;
}

std::size_t DefaultJobs() {
    // The standard library returns 0 where the number of cores cannot be told; one thread is the
    // fallback.
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : std::min<std::size_t>(cores, kMaxJobs);
}

// The options of the runs over many cases, for one case and an inventory
// alike: the threads and the Monte Carlo run.
struct ManyRuns {
    std::size_t jobs = 1;
    std::optional<UncertaintyRequest> uncertainty;
};

// Reads them; "" or the usage error.
std::string ReadManyRuns(const Arguments& parsed, ManyRuns& runs) {
    if (const std::optional<Option> alone = WithoutWhatItNeeds(parsed))
        return "Die Option " + OptionName(*alone) + " gilt nur mit " +
               OptionName(*RowOf(*alone).needs) + ".";
    // Set before the option is read, so that ParseWhole replaces it just where --jobs is given.
    runs.jobs = DefaultJobs();
    if (parsed[Option::Jobs] &&
        !ParseWhole(*parsed[Option::Jobs], std::size_t{1}, kMaxJobs, runs.jobs))
        return "Ungueltige Zahl von Threads \"" + ConsoleText(*parsed[Option::Jobs]) +
               "\": erwartet wird eine ganze Zahl von 1 bis " + std::to_string(kMaxJobs) + ".";
    // `runs.uncertainty` stays empty here; the callers take that as "no Monte Carlo run".
    if (!parsed[Option::Uncertainty]) return "";
    // Starts with the default number of samples and the default seed, which hold where the options
    // are not given. It is handed to `runs` only after all of its parts have passed.
    UncertaintyRequest request;
    if (const std::string problem = ParseSpreads(*parsed[Option::Uncertainty], request.spreads);
        !problem.empty())
        return problem;
    if (parsed[Option::Samples] &&
        !ParseWhole(*parsed[Option::Samples], std::size_t{1}, kMaxSamples, request.samples))
        return "Ungueltige Zahl von Stichproben \"" + ConsoleText(*parsed[Option::Samples]) +
               "\": erwartet wird eine ganze Zahl von 1 bis " + std::to_string(kMaxSamples) + ".";
    const std::uint64_t mostSeed = std::numeric_limits<std::uint64_t>::max();
    if (parsed[Option::Seed] &&
        !ParseWhole(*parsed[Option::Seed], std::uint64_t{0}, mostSeed, request.seed))
        return "Ungueltiger Startwert \"" + ConsoleText(*parsed[Option::Seed]) +
               "\": erwartet wird eine ganze Zahl von 0 bis " + std::to_string(mostSeed) + ".";
    request.regressionErrors = parsed.Has(Option::RegressionErrors);
    runs.uncertainty = request;
    return "";
}

// The output files of one case: what each is called in the messages.
struct NamedOutput {
    AtomicOutputFile* file;
    const char* what;
};

// "--a, --b und --c" (with `last` " und ") or "--a" alone.
std::string NameList(const std::vector<Option>& options, const char* last) {
    std::string list;
    // For three options the second gets ", " before it and the third gets `last`; for two, the
    // second gets `last` at once.
    for (std::size_t k = 0; k < options.size(); ++k)
        list += (k == 0 ? "" : k + 1 == options.size() ? last : ", ") + OptionName(options[k]);
    return list;
}

// One run of the tool. It owns the output files in files_, so that they go with the object however
// the run ends, and keeps the two streams, the start time and the report's head for the methods
// that write.
class Ganglinie {
public:
    Ganglinie(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    int Run(const std::vector<std::string>& args) {
        Arguments parsed;
        const std::string problem = ParseArguments(args, parsed);
        if (!problem.empty()) return UsageError(problem);
        // Answered before the other checks, so that the help can be had with an otherwise
        // incomplete command line.
        if (parsed.Has(Option::Help) || parsed.Has(Option::Version)) {
            // The help names the release too, so that a result can be cited.
            out_ << "quarvenik-ganglinie " QUARVENIK_VERSION "\n";
            if (parsed.Has(Option::Help)) out_ << UsageText();
            // The flush brings a failed write to light now, while it can still change the exit
            // code.
            out_.flush();
            if (out_) return 0;
            ReportStandardOutputFailed(err_, false);
            return kExitFile;
        }
        if (const std::string name = NameProblem(parsed); !name.empty()) {
            err_ << kMessagePrefix << name << " Es wurde nichts geschrieben.\n";
            return kExitUsage;
        }
        // Kept empty when no format is given: the single case then takes NumberFormat::Point,
        // while the inventory receives the empty value and settles it itself.
        std::optional<NumberFormat> format;
        if (const auto& name = parsed[Option::Format]) {
            if (*name != "de" && *name != "ch")
                return UsageError("Unbekanntes Format \"" + ConsoleText(*name) +
                                  "\": erlaubt sind de und ch.");
            format = *name == "de" ? NumberFormat::Comma : NumberFormat::Swiss;
        }
        double interval = 0;
        const auto& intervalText = parsed[Option::Interval];
        if (intervalText && !ParseInterval(*intervalText, interval))
            return UsageError("Ungueltiges Intervall \"" + ConsoleText(*intervalText) +
                              "\": erwartet wird eine positive endliche Zahl von Sekunden.");
        // An option of the inventory alone makes the command line one.
        if (!NotAllowedIn(parsed, kOneCase).empty())
            return RunWithInventory(parsed, interval, format);
        ManyRuns runs;
        if (const std::string many = ReadManyRuns(parsed, runs); !many.empty())
            return UsageError(many);
        // Tested here and not in ReadManyRuns, because the inventory shares that function and
        // accepts --jobs without the other two options.
        if (parsed.Has(Option::Jobs) && !runs.uncertainty && !parsed.Has(Option::Sensitivity))
            return UsageError(
                "--jobs gilt nur mit --eingabe, --unsicherheit oder --empfindlichkeit.");
        // ReadValues indexes the values by quantity without looking at their number, so the count
        // has to be settled first.
        if (parsed.values.size() != 5)
            return UsageError("Erwartet werden genau fuenf Werte (Vw HD BK mD Qin), angegeben " +
                              std::to_string(parsed.values.size()) + ".");
        if (const std::string same = SameFiles(parsed); !same.empty()) return UsageError(same);
        if (const std::string head = ReportHeadOf(parsed, head_); !head.empty()) {
            err_ << kMessagePrefix << head << " Es wurde nichts geschrieben.\n";
            return kExitUsage;
        }

        HydrographInput input;
        input.intervalSeconds = interval;
        input.dam = {parsed[Option::DamId].value_or(""), parsed[Option::DamName].value_or("")};
        // ReadValues has printed a message for each rejected value, so there is nothing to add.
        if (!ReadValues(parsed.values, input)) return kExitUsage;
        if (runs.uncertainty) {
            // The spreads are judged against the case's values and so have to wait for ReadValues.
            // The hint is a remark and the run goes on; the problem below ends it.
            if (const std::string hint = LostPercentHint(runs.uncertainty->spreads, input.values);
                !hint.empty())
                err_ << kMessagePrefix << hint << "\n";
            if (const std::string spread = SpreadProblem(runs.uncertainty->spreads, input.values);
                !spread.empty()) {
                err_ << kMessagePrefix << spread << " Es wurde nichts geschrieben.\n";
                return kExitUsage;
            }
        }
        // Printed after the last check that refuses the input, as the sentence promises that the
        // computation goes ahead.
        for (const std::string& warning : input.warnings)
            err_ << "Warnung: " << warning << " Es wird trotzdem gerechnet.\n";
        if (parsed.Has(Option::Interval) && !parsed.Has(Option::Csv) &&
            !parsed.Has(Option::Xlsx))
            err_ << kMessagePrefix
                 << "Warnung: --intervall gilt nur fuer die CSV-Tabelle; ohne --csv bleibt es "
                    "ohne Wirkung.\n";
        if (!parsed.Has(Option::Report))
            for (const Option option : {Option::Office, Option::Project, Option::Author,
                                        Option::Checker, Option::HeadFile})
                if (parsed.Has(option))
                    err_ << kMessagePrefix << "Warnung: " << OptionName(option)
                         << " gilt nur fuer den Bericht; ohne --bericht bleibt es ohne Wirkung.\n";

        // All files are opened before the computation, so that a path that cannot be created ends
        // the run at once and not after a long simulation.
        for (const Option option : FileOptions())
            if (parsed.Has(option) && !Open(option, *parsed[option])) return kExitFile;
        // A null pointer stands for an output that was not asked for; the steps below test these
        // pointers rather than the options.
        AtomicOutputFile* const csv = File(Option::Csv);
        AtomicOutputFile* const svg = File(Option::Svg);
        AtomicOutputFile* const html = File(Option::Report);
        AtomicOutputFile* const samplesCsv = File(Option::SamplesCsv);
        AtomicOutputFile* const xlsx = File(Option::Xlsx);

        // With the Monte Carlo run the picture is the distribution of QBmax,
        // drawn once the samples are computed.
        std::optional<HydrographRowsKept> rows;
        // The workbook is written after the run, so its rows are kept in memory; without it no
        // rows are kept.
        if (xlsx) rows.emplace();
        const CaseOutputs outputs =
            ComputeIntoFiles(input, format.value_or(NumberFormat::Point), csv,
                             runs.uncertainty ? nullptr : svg, InterruptibleRun(),
                             rows ? &*rows : nullptr);
        const HydrographResult& result = outputs.result;
        // Has to come before the test of `failed`, which stays null for a run without a result.
        if (!result.HasResult()) {
            err_ << kMessagePrefix
                 << "Die Simulation wurde ohne Ergebnis abgebrochen (ausgefuehrte Zeitschritte: "
                 << result.figures.steps << "): " << NoResultReason(result.figures.status)
                 << ". Es wurde nichts geschrieben.\n";
            return kExitStopped;
        }

        // ComputeIntoFiles reports a failure by the pointer it was given, so comparing it with
        // `csv` tells which of the two names the message needs.
        if (outputs.failed != nullptr)
            return NotWritten(*outputs.failed,
                              FileWhat(outputs.failed == csv ? Option::Csv : Option::Svg));
        if (xlsx) {
            // Known only once the run is over. The table may be closed by then, but nothing has
            // been committed, so the message that nothing was written holds.
            if (rows->TooMany()) {
                err_ << kMessagePrefix << "Die Tabelle hat mehr als " << kXlsxMostRows
                     << " Zeilen, mehr als ein Excel-Arbeitsblatt fasst; mit einem groesseren "
                        "--intervall werden es weniger. Es wurde nichts geschrieben.\n";
                return kExitUsage;
            }
            const RunSettings settings = Settings(input, format.value_or(NumberFormat::Point), runs);
            // Counts as written only if both the writing and the closing succeed.
            if (!WriteWorkbook(*xlsx,
                               [&](XlsxWorkbook& book) {
                                   WriteHydrographWorkbook(book, input, result, *rows, settings);
                               }) ||
                !xlsx->Close())
                return NotWritten(*xlsx, FileWhat(Option::Xlsx));
        }
        // Has no counter for finished cases: the sensitivity runs a handful of them and shows no
        // progress line.
        const ParallelRun parallel{runs.jobs, StopIfInterrupted};
        std::optional<SensitivityResult> sensitivity;
        if (parsed.Has(Option::Sensitivity)) sensitivity = RunSensitivity(input.values, parallel);
        std::optional<UncertaintyResult> uncertainty;
        if (runs.uncertainty) {
            {
                // The line is gone again before anything else is written.
                // The samples in the lanes of the processor's vector registers.
                RunProgress progress(out_, err_, RunSize{0, runs.uncertainty->samples});
                uncertainty = RunUncertainty(input.values, *runs.uncertainty,
                                             ParallelRun{runs.jobs,
                                                         [&progress] {
                                                             // Comes first because it ends the run by throwing;
                                                             // the progress line is then cleared as the block
                                                             // unwinds.
                                                             StopIfInterrupted();
                                                             progress.Poll();
                                                         },
                                                         &progress.Samples(), FastestLaneKernel()});
            }
            // Still open at this point, since ComputeIntoFiles was given null in its place.
            if (svg) {
                WriteDistributionSvg(svg->Stream(), *uncertainty);
                if (!svg->Close()) return NotWritten(*svg, FileWhat(Option::Svg));
            }
            if (samplesCsv) {
                WriteSamplesCsv(samplesCsv->Stream(), *uncertainty,
                                format.value_or(NumberFormat::Point));
                if (!samplesCsv->Close())
                    return NotWritten(*samplesCsv, FileWhat(Option::SamplesCsv));
            }
        }
        // Comes after both ensemble runs, since the report takes their results by pointer, null
        // for one that was not asked for.
        if (html) {
            WriteReport(html->Stream(), {input, result, sensitivity ? &*sensitivity : nullptr,
                                         uncertainty ? &*uncertainty : nullptr},
                        Settings(input, format.value_or(NumberFormat::Point), runs));
            if (!html->Close()) return NotWritten(*html, FileWhat(Option::Report));
        }
        // The last look for an interruption before files are replaced. Commit does not poll, and
        // the message in RunGanglinie says that no file was replaced, so this must stay ahead of
        // it.
        StopIfInterrupted();
        // Gathered in the order of FileOptions(), which is thereby the order of the renames and of
        // the names in Commit's messages.
        std::vector<NamedOutput> files;
        for (const Option option : FileOptions())
            if (File(option) != nullptr) files.push_back({File(option), FileWhat(option)});
        if (const int code = Commit(files); code != 0) return code;

        // Follows the commit, so that a failed rename leaves no summary that calls the files
        // written.
        WriteHydrographSummary(out_, input, result);
        if (sensitivity)
            WriteSensitivitySection(out_, *sensitivity, uncertainty ? &*uncertainty : nullptr);
        if (uncertainty) WriteUncertaintySection(out_, *uncertainty);
        if (!files.empty()) out_ << '\n';
        for (const Option option : FileOptions()) {
            if (File(option) == nullptr) continue;
            out_ << FileWhat(option) << " geschrieben: " << PathText(File(option)->Path());
            if (option == Option::Csv) out_ << " (" << Rows(result.tableRows) << ")";
            // `rows` is set whenever the workbook is, as both hang on the same pointer.
            if (option == Option::Xlsx)
                out_ << " (" << Rows(static_cast<std::int64_t>(rows->Rows().size())) << ")";
            if (option == Option::SamplesCsv)
                out_ << " (" << Rows(static_cast<std::int64_t>(SamplesCsvRows(*uncertainty)))
                     << ")";
            out_ << "\n";
        }
        out_.flush();
        // The files are in place by now and stay there even if the console output failed; the
        // second argument tells the reporting function whether there are such files.
        if (out_) return EndAfterTheRenames(err_, !files.empty());
        ReportStandardOutputFailed(err_, !files.empty());
        return kExitFile;
    }

private:
    int RunWithInventory(const Arguments& parsed, double interval,
                         std::optional<NumberFormat> format) {
        // "Zu --eingabe fehlt --ausgabe ORDNER."
        const std::vector<Option>& required = RequiredIn(kInventory);
        // Finds the first required option that is given and the first that is missing, which
        // separates three cases: none given, some given, all given.
        const auto given = std::find_if(required.begin(), required.end(),
                                        [&parsed](Option o) { return parsed.Has(o); });
        const auto missing = std::find_if(required.begin(), required.end(),
                                          [&parsed](Option o) { return !parsed.Has(o); });
        // An option of the inventory stands here without any of the required ones. Run comes here
        // only when NotAllowedIn found such an option, so front() has an element.
        if (given == required.end())
            return UsageError(OptionName(NotAllowedIn(parsed, kOneCase).front()) +
                              " gilt nur mit " + OptionName(required.front()) + ".");
        if (missing != required.end())
            return UsageError("Zu " + OptionName(*given) + " fehlt " + OptionName(*missing) + " " +
                              RowOf(*missing).argument + ".");
        // The options of one case that the inventory refuses: the files of
        // a case, which go into the folder, and the rest.
        std::vector<Option> caseFiles;
        std::vector<Option> oneCase;
        // Sorts the options without the inventory mode into two groups for the two messages below.
        // An option that names a file but needs another option goes with `oneCase`, not with the
        // files.
        for (const OptionRow& row : kOptions) {
            if ((row.modes & kInventory) != 0) continue;
            (row.file != nullptr && !row.needs ? caseFiles : oneCase).push_back(row.option);
        }
        const std::vector<Option> refused = NotAllowedIn(parsed, kInventory);
        // True if a refused option belongs to the group. The messages then name the whole group
        // and not just the option given, so that the user need not find the others one by one.
        const auto anyOf = [&refused](const std::vector<Option>& group) {
            for (const Option option : refused)
                if (std::find(group.begin(), group.end(), option) != group.end()) return true;
            return false;
        };
        if (!parsed.values.empty() || anyOf(caseFiles))
            return UsageError("Mit --eingabe werden keine Werte, " + NameList(caseFiles, " oder ") +
                              " angegeben: die Dateien jedes Falls kommen in den Ordner von "
                              "--ausgabe.");
        if (anyOf(oneCase))
            return UsageError(NameList(oneCase, " und ") +
                              (oneCase.size() == 1 ? " gilt" : " gelten") +
                              " fuer einen Fall, nicht mit --eingabe.");
        // Read after the refusals, so that an option that does not belong to the inventory at all
        // is reported as such first.
        ManyRuns runs;
        if (const std::string many = ReadManyRuns(parsed, runs); !many.empty())
            return UsageError(many);
        InventoryOptions options;
        options.input = ArgumentPath(*parsed[Option::Input]);
        options.folder = ArgumentPath(*parsed[Option::Folder]);
        options.intervalSeconds = interval;
        options.format = format;
        options.jobs = runs.jobs;
        options.uncertainty = runs.uncertainty;
        options.list.strict = parsed.Has(Option::Strict);
        if (const auto& sheet = parsed[Option::Sheet]) options.list.sheet = *sheet;
        if (const auto& names = parsed[Option::Columns]) {
            if (const std::string problem = ParseColumnNames(*names, options.list);
                !problem.empty())
                return UsageError(problem);
        }
        options.overviewOnly = parsed.Has(Option::OverviewOnly);
        options.fast = parsed.Has(Option::Fast);
        if (const std::string head = ReportHeadOf(parsed, options.reportHead); !head.empty()) {
            err_ << kMessagePrefix << head << " Es wurde nichts geschrieben.\n";
            return kExitUsage;
        }
        if (const auto& crs = parsed[Option::Crs]) {
            options.crs = CrsName(*crs);
            // CrsName answers anything it does not recognise with an empty name. The option is
            // tested for presence first, because an empty name also stands for "not given".
            if (options.crs.empty())
                return UsageError("Ungueltiges Bezugssystem \"" + ConsoleText(*crs) +
                                  "\": erwartet wird EPSG: und die Nummer, etwa EPSG:2056 oder "
                                  "EPSG:25832.");
        }
        return RunInventory(options, out_, err_);
    }

    static std::string Rows(std::int64_t rows) {
        // Gives "1 Zeile", but "0 Zeilen" and "2 Zeilen".
        return std::to_string(rows) + (rows == 1 ? " Zeile" : " Zeilen");
    }

    // For mistakes in the form of the command line: the reason, then the usage text. It returns
    // the exit code, so that a caller can report and leave in one statement. Rejected values,
    // spreads and report heads are reported without the usage text.
    int UsageError(const std::string& message) {
        err_ << kMessagePrefix << message << "\n" << UsageText();
        return kExitUsage;
    }

    // Checks the five values as the calculator checks typed ones; false
    // after the messages if one is rejected.
    bool ReadValues(const std::vector<std::string>& values, HydrographInput& input) {
        bool rejected = false;
        // Goes through all the values even after a rejection, so that the user sees every rejected
        // one in a single run.
        for (std::size_t k = 0; k < kCaseValues; ++k) {
            const Quantity quantity = kCaseQuantities[k];
            const ValueCheck check = JudgeValue(values[k], quantity);
            // Stored before the verdict is looked at, so a value that draws a warning is used as
            // it stands. A rejected one is stored too, which is why the caller must stop on false.
            ValueOf(input.values, quantity) = check.value;
            if (check.verdict == ValueVerdict::Accepted) continue;
            const std::string rule = ValueRuleText(check.verdict, quantity);
            if (check.verdict == ValueVerdict::Warning) {
                // Kept for Run, which prints the warnings once the spreads have passed as well.
                input.warnings.push_back(rule);
                continue;
            }
            err_ << kMessagePrefix << "Wert " << k + 1 << " (" << RulesOf(quantity).name << ") \""
                 << ConsoleText(values[k]) << "\" abgelehnt: " << rule << "\n";
            rejected = true;
        }
        return !rejected;
    }

    // The file of `option`, named by `argument` as given on the command line.
    bool Open(Option option, const std::string& argument) {
        const std::filesystem::path path = ArgumentPath(argument);
        // The slot is found by the option's number. The file is built in place and stays there, so
        // the pointers that File() hands out hold for the rest of the run.
        std::optional<AtomicOutputFile>& file = files_[static_cast<std::size_t>(option)];
        file.emplace(path, StandardStreams{&out_, &err_});
        if (file->Open()) return true;
        // Files opened before this one need no clean-up here: they belong to files_ and go with
        // the object.
        ReportCannotCreate(err_, FileWhat(option), path, file->Failure());
        return false;
    }

    // The file of `option`, if opened.
    AtomicOutputFile* File(Option option) {
        std::optional<AtomicOutputFile>& file = files_[static_cast<std::size_t>(option)];
        return file ? &*file : nullptr;
    }

    // All files in place, or, as far as it can be known beforehand, none:
    // all are checked before the first is renamed. Should a later rename
    // fail all the same, the message says which files are replaced.
    int Commit(const std::vector<NamedOutput>& files) {
        // A full pass of its own: checking and renaming in one loop would leave the earlier files
        // replaced when a later one turns out to be blocked.
        for (const NamedOutput& output : files) {
            if (!output.file->Replaceable()) {
                ReportNotReplaceable(err_, output.what, output.file->Path(),
                                     output.file->Failure());
                return kExitFile;
            }
        }
        // Stops at the first failed rename; the files after it are not tried. If the third of
        // three fails, k is 2 and the message names the first two as written, with "sind"; if the
        // second fails, it names one, with "ist".
        for (std::size_t k = 0; k < files.size(); ++k) {
            if (files[k].file->Commit()) continue;
            err_ << kMessagePrefix << "Die " << files[k].what << " \""
                 << PathText(files[k].file->Path())
                 << "\" konnte nicht an ihren Platz gebracht werden und ist nicht ersetzt."
                 << HeldOpenSentences(files[k].file->Failure());
            // With the first rename failed nothing has changed, and the message can say so
            // outright.
            if (k == 0) {
                err_ << " Keine Datei wurde ersetzt.\n";
                return kExitFile;
            }
            for (std::size_t j = 0; j < k; ++j)
                err_ << (j == 0 ? " Die " : " und die ") << files[j].what << " \""
                     << PathText(files[j].file->Path()) << "\"";
            err_ << (k == 1 ? " ist" : " sind") << " geschrieben.\n";
            return kExitFile;
        }
        return 0;
    }

    // The report of the one case: its section on a page of its own.
    // What the run was asked for, whose assumptions its files state.
    RunSettings Settings(const HydrographInput& input, NumberFormat format,
                         const ManyRuns& runs) const {
        RunSettings settings;
        // The time taken when the object was made, not the current one, so that the workbook and
        // the report carry the same date however long the run takes.
        settings.time = time_;
        settings.intervalSeconds = input.intervalSeconds;
        settings.format = format;
        settings.uncertainty = runs.uncertainty;
        return settings;
    }

    // The report of the one case: its section on pages of its own, headed
    // by the dam where it is named, then its sensitivity and uncertainty.
    void WriteReport(std::ostream& out, const CaseReport& report,
                     const RunSettings& settings) const {
        ReportPage page;
        const std::string named = DamNameText(report.input.dam);
        page.title = "QUARVENIK Ganglinie: Bericht zum Breschenabfluss" +
                     (named.empty() ? std::string() : ": " + named);
        page.date = ReportDateText(settings.time);
        // Filled by ReportHeadOf during the checks in Run, before any file was opened.
        page.head = head_;
        if (!named.empty()) page.running = "Breschenabfluss: " + named;
        // The program and the date are left out of the page's assumptions; the date already stands
        // on the page through page.date.
        for (const Assumption& a : AssumptionsOf(settings))
            if (a.name != "Programm" && a.name != "Datum") page.assumptions.push_back({a.name, a.value});
        // The parts are written straight to the stream, so their order here is their order on the
        // page, and the start and end must enclose the sections.
        WriteReportStart(out, page);
        DamReportSection dam = DamSectionOf(report.input, report.result);
        dam.id = "fall";
        WriteDamSection(out, dam);
        WriteCaseSpreads(out, report);
        WriteReportEnd(out);
    }

    // For an output whose writing or closing failed. The calls in Run come before Commit, so
    // returning this code leaves the files already at their destinations as they were.
    int NotWritten(const AtomicOutputFile& file, const char* what) {
        ReportNotWritten(err_, what, file.Path());
        return kExitFile;
    }

    std::time_t time_ = std::time(nullptr);
    ReportHead head_;
    std::ostream& out_;
    std::ostream& err_;
    // One slot for each option, empty for those that name no opened file. Destroying the array is
    // what ends the files' lives, on a normal return as well as when an exception leaves Run.
    std::array<std::optional<AtomicOutputFile>, kOptionCount> files_;
};

}  // namespace

int RunGanglinie(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    // The files begun are removed by now, as the run unwound.
    const auto interrupted = [&err] {
        err << kMessagePrefix
            << "Abgebrochen. Nicht fertig geschriebene Dateien wurden "
               "entfernt, keine Datei wurde ersetzt.\n";
        return kExitInterrupted;
    };
    try {
        // The object is a temporary, so an exception from Run destroys it, and its files with it,
        // before a handler below prints its message.
        return Ganglinie(out, err).Run(args);
    } catch (const RunInterrupted&) {
        return interrupted();
    } catch (const std::bad_alloc&) {
        // A worker short of memory may end the run before the others have
        // noticed the signal: the run stopped because it was asked to.
        if (InterruptRequested()) return interrupted();
        // A true shortage of memory, with no interruption asked for, is left to the caller.
        throw;
    }
}
