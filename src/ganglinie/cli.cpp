#include "ganglinie/cli.h"

#include <algorithm>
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
#include "hydrograph/hydrograph.h"
#include "input/quantity.h"
#include "input/value_check.h"
#include "platform/file_identity.h"
#include "platform/program_text.h"
#include "quarvenik_version.h"
#include "writers/distribution_picture.h"
#include "writers/html_report.h"
#include "writers/hydrograph_workbook.h"
#include "writers/samples_table.h"
#include "writers/summary.h"
#include "writers/uncertainty_summary.h"

namespace {

// The output files as the messages name them.
const char* const kTableFile = "CSV-Datei";
const char* const kPictureFile = "SVG-Datei";
const char* const kReportFile = "HTML-Datei";
const char* const kSamplesFile = "Stichproben-CSV-Datei";
const char* const kWorkbookFile = "Excel-Datei";

const char* const kUsage =
    "Aufruf: quarvenik-ganglinie Vw HD BK mD Qin [--intervall SEKUNDEN] [--csv DATEI]\n"
    "                            [--svg DATEI] [--xlsx DATEI] [--bericht DATEI]\n"
    "                            [--format de]\n"
    "                            [--empfindlichkeit] [--unsicherheit SPANNEN\n"
    "                            [--stichproben N] [--saat S] [--stichproben-csv DATEI]]\n"
    "                            [--jobs N] [--id ID] [--name NAME]\n"
    "        quarvenik-ganglinie --eingabe DATEI --ausgabe ORDNER [--intervall SEKUNDEN]\n"
    "                            [--format de] [--jobs N] [--koordinaten EPSG:NNNN]\n"
    "                            [--unsicherheit SPANNEN [--stichproben N] [--saat S]]\n"
    "  Vw   Stauvolumen [m3]\n"
    "  HD   Dammhoehe [m]\n"
    "  BK   Dammkronenbreite [m]\n"
    "  mD   Dammboeschungsneigung 1:mD [-]\n"
    "  Qin  Hochwasserzufluss [m3/s], darf 0 sein\n"
    "  --intervall SEKUNDEN  fester Abstand der Zeilen der CSV-Tabelle, auf ganze\n"
    "                        Zeitschritte zu 0.01 s gerundet, hoechstens 10000000 s;\n"
    "                        Vorgabe: der groesste von 0.01, 0.02, 0.05 ... 10 s mit\n"
    "                        mindestens 50 Zeilen vor dem Maximum\n"
    "  --csv DATEI           Ganglinie als CSV-Tabelle schreiben\n"
    "  --xlsx DATEI          Ganglinie als Excel-Arbeitsmappe schreiben (Blaetter\n"
    "                        Ganglinie und Annahmen, Zahlen als Zahlen)\n"
    "  --svg DATEI           Ganglinie als SVG-Bild schreiben; mit --unsicherheit die\n"
    "                        Verteilung von QBmax\n"
    "  --id ID, --name NAME  Kennung und Name des Damms: ueber dem Bericht, dem Bild\n"
    "                        und als Kommentarzeile der CSV-Tabelle\n"
    "  --bericht DATEI       Bericht zum Ablegen als HTML-Datei schreiben: Eingabe,\n"
    "                        Ergebnis, Vergleich, Hinweise und Bild; im Browser als PDF\n"
    "                        auf A4 druckbar\n"
    "  --format de           CSV mit Semikolon und Dezimalkomma (Vorgabe: Komma und Punkt)\n"
    "  --empfindlichkeit     Elastizitaet von QBmax, BB und Zeitpunkt des Maximums fuer\n"
    "                        jeden Wert, aus Rechnungen mit 10 % weniger und 10 % mehr\n"
    "  --unsicherheit SPANNEN\n"
    "                        die genannten Werte gleichverteilt in Wert +- Spanne,\n"
    "                        absolut oder mit % relativ: \"Vw=20% HD=0.2 Qin=30%\"\n"
    "  --stichproben N       Zahl der Stichproben (Latin Hypercube), Vorgabe 1000\n"
    "  --saat S              Saat des Zufallsgenerators, Vorgabe 1; gleiche Saat, gleiche\n"
    "                        Stichproben\n"
    "  --stichproben-csv DATEI\n"
    "                        jede Stichprobe mit Werten und Ergebnissen als CSV-Tabelle\n"
    "  --eingabe DATEI       alle Faelle einer Datei rechnen: im Format des InputFile.txt\n"
    "                        oder eine Liste mit Kopfzeile (ID;Name;Vw;HD;BK;mD;Qin ...)\n"
    "                        wie Excel sie als CSV speichert\n"
    "  --ausgabe ORDNER      dorthin je Fall fall-001.csv und fall-001.svg (mit ID:\n"
    "                        fall-001-ID.csv) sowie uebersicht.csv, rangliste.csv,\n"
    "                        uebersicht.xlsx, uebersicht.svg, bericht.html und mit\n"
    "                        Koordinaten\n"
    "                        uebersicht.geojson schreiben\n"
    "  --jobs N              Faelle oder Stichproben auf N Threads rechnen (Vorgabe: Zahl\n"
    "                        der Kerne)\n"
    "  --koordinaten EPSG:NNNN\n"
    "                        Bezugssystem der Spalten Ost/Nord oder X/Y einer Liste\n"
    "                        (etwa EPSG:2056, EPSG:25832), fuer uebersicht.geojson\n"
    "  -h, --hilfe, --help   diesen Text zeigen\n"
    "  --version             Programmname und Version zeigen\n"
    "Rueckgabewerte: 0 Erfolg (mit --eingabe auch mit Faellen ohne Ergebnis, die die\n"
    "  Schlusszeile zaehlt), 2 Aufruffehler oder Fehler der Eingabedatei (nichts\n"
    "  geschrieben), 3 der eine Fall blieb ohne Ergebnis (nichts geschrieben), 4 eine\n"
    "  Datei nicht schreibbar (die Meldung nennt, was ersetzt ist), 5 Arbeitsspeicher\n"
    "  reicht nicht (keine halbe Datei), abgebrochen: 128 + Signal, unter Windows\n"
    "  0xC000013A\n";

struct Arguments {
    std::vector<std::string> values;
    std::optional<std::string> interval;
    std::optional<std::string> csv;
    std::optional<std::string> svg;
    std::optional<std::string> xlsx;
    std::optional<std::string> report;
    std::optional<std::string> format;
    std::optional<std::string> input;
    std::optional<std::string> folder;
    std::optional<std::string> jobs;
    std::optional<std::string> crs;
    std::optional<std::string> uncertainty;
    std::optional<std::string> samples;
    std::optional<std::string> seed;
    std::optional<std::string> samplesCsv;
    std::optional<std::string> damId;
    std::optional<std::string> damName;
    bool sensitivity = false;
    bool help = false;
    bool version = false;
};

// The most threads --jobs may ask for: more than any machine this runs on
// has cores, few enough that a typing error does not start a million.
constexpr std::size_t kMaxJobs = 1024;

// Reads the arguments; "" or an error message.
std::string ParseArguments(const std::vector<std::string>& args, Arguments& parsed) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--hilfe" || arg == "--help") {
            parsed.help = true;
            return "";
        }
        if (arg == "--version") {
            parsed.version = true;
            return "";
        }
        // "-2" is a value, to be rejected by the value rules; "-x" an option.
        const bool option =
            arg.rfind("--", 0) == 0 ||
            (arg.size() > 1 && arg[0] == '-' && std::isalpha(static_cast<unsigned char>(arg[1])));
        if (!option) {
            parsed.values.push_back(arg);
            continue;
        }
        if (arg == "--empfindlichkeit") {
            if (parsed.sensitivity)
                return "Die Option " + ConsoleText(arg) + " ist mehrfach angegeben.";
            parsed.sensitivity = true;
            continue;
        }
        std::optional<std::string>* slot = arg == "--intervall"         ? &parsed.interval
                                           : arg == "--csv"             ? &parsed.csv
                                           : arg == "--svg"             ? &parsed.svg
                                           : arg == "--xlsx"            ? &parsed.xlsx
                                           : arg == "--bericht"         ? &parsed.report
                                           : arg == "--format"          ? &parsed.format
                                           : arg == "--eingabe"         ? &parsed.input
                                           : arg == "--ausgabe"         ? &parsed.folder
                                           : arg == "--jobs"            ? &parsed.jobs
                                           : arg == "--unsicherheit"    ? &parsed.uncertainty
                                           : arg == "--stichproben"     ? &parsed.samples
                                           : arg == "--saat"            ? &parsed.seed
                                           : arg == "--stichproben-csv" ? &parsed.samplesCsv
                                           : arg == "--koordinaten"     ? &parsed.crs
                                           : arg == "--id"              ? &parsed.damId
                                           : arg == "--name"            ? &parsed.damName
                                                                        : nullptr;
        if (slot == nullptr) return "Unbekannte Option \"" + ConsoleText(arg) + "\".";
        if (slot->has_value()) return "Die Option " + ConsoleText(arg) + " ist mehrfach angegeben.";
        // A value that looks like an option is one forgotten value, not a
        // file name: "--csv --svg b.svg" would write a file "--svg".
        if (i + 1 == args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0)
            return "Der Option " + ConsoleText(arg) + " fehlt ihr Wert.";
        *slot = args[++i];
    }
    return "";
}

// A positive finite number of seconds, in the C locale's notation.
bool ParseInterval(const std::string& token, double& seconds) {
    const char* first = token.data();
    const char* last = first + token.size();
    const auto result = std::from_chars(first, last, seconds);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(seconds) && seconds > 0;
}

// A whole number from `lowest` to `highest`, digits only.
template <class Whole>
bool ParseWhole(const std::string& token, Whole lowest, Whole highest, Whole& value) {
    const char* first = token.data();
    const char* last = first + token.size();
    if (first == last || *first < '0' || *first > '9') return false;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && value >= lowest && value <= highest;
}

// "EPSG:2056" from "EPSG:2056" or "epsg:2056": the prefix and one to six
// digits without a leading zero; "" for anything else.
std::string CrsName(const std::string& token) {
    const std::string prefix = "epsg:";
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
    const std::pair<const std::optional<std::string>*, const char*> needUncertainty[] = {
        {&parsed.samples, "--stichproben"},
        {&parsed.seed, "--saat"},
        {&parsed.samplesCsv, "--stichproben-csv"}};
    for (const auto& [option, name] : needUncertainty)
        if (option->has_value() && !parsed.uncertainty)
            return std::string("Die Option ") + name + " gilt nur mit --unsicherheit.";
    runs.jobs = DefaultJobs();
    if (parsed.jobs && !ParseWhole(*parsed.jobs, std::size_t{1}, kMaxJobs, runs.jobs))
        return "Ungueltige Zahl von Threads \"" + ConsoleText(*parsed.jobs) +
               "\": erwartet wird eine ganze Zahl von 1 bis " + std::to_string(kMaxJobs) + ".";
    if (!parsed.uncertainty) return "";
    UncertaintyRequest request;
    if (const std::string problem = ParseSpreads(*parsed.uncertainty, request.spreads);
        !problem.empty())
        return problem;
    if (parsed.samples &&
        !ParseWhole(*parsed.samples, std::size_t{1}, kMaxSamples, request.samples))
        return "Ungueltige Zahl von Stichproben \"" + ConsoleText(*parsed.samples) +
               "\": erwartet wird eine ganze Zahl von 1 bis " + std::to_string(kMaxSamples) + ".";
    const std::uint64_t mostSeed = std::numeric_limits<std::uint64_t>::max();
    if (parsed.seed && !ParseWhole(*parsed.seed, std::uint64_t{0}, mostSeed, request.seed))
        return "Ungueltige Saat \"" + ConsoleText(*parsed.seed) +
               "\": erwartet wird eine ganze Zahl von 0 bis " + std::to_string(mostSeed) + ".";
    runs.uncertainty = request;
    return "";
}

// The output files of one case: what each is called in the messages.
struct NamedOutput {
    AtomicOutputFile* file;
    const char* what;
};

class Ganglinie {
public:
    Ganglinie(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    int Run(const std::vector<std::string>& args) {
        Arguments parsed;
        const std::string problem = ParseArguments(args, parsed);
        if (!problem.empty()) return UsageError(problem);
        if (parsed.help || parsed.version) {
            // The help names the release too, so that a result can be cited.
            out_ << "quarvenik-ganglinie " QUARVENIK_VERSION "\n";
            if (parsed.help) out_ << kUsage;
            out_.flush();
            if (out_) return 0;
            ReportStandardOutputFailed(err_, false);
            return kExitFile;
        }
        NumberFormat format = NumberFormat::Point;
        if (parsed.format) {
            if (*parsed.format != "de")
                return UsageError("Unbekanntes Format \"" + ConsoleText(*parsed.format) +
                                  "\": erlaubt ist nur de.");
            format = NumberFormat::Comma;
        }
        double interval = 0;
        if (parsed.interval && !ParseInterval(*parsed.interval, interval))
            return UsageError("Ungueltiges Intervall \"" + ConsoleText(*parsed.interval) +
                              "\": erwartet wird eine positive endliche Zahl von Sekunden.");
        if (parsed.input || parsed.folder || parsed.crs)
            return RunWithInventory(parsed, interval, format);
        ManyRuns runs;
        if (const std::string many = ReadManyRuns(parsed, runs); !many.empty())
            return UsageError(many);
        if (parsed.jobs && !runs.uncertainty && !parsed.sensitivity)
            return UsageError(
                "--jobs gilt nur mit --eingabe, --unsicherheit oder --empfindlichkeit.");
        if (parsed.values.size() != 5)
            return UsageError("Erwartet werden genau fuenf Werte (Vw HD BK mD Qin), angegeben " +
                              std::to_string(parsed.values.size()) + ".");
        if (const std::string same = SameFiles(parsed); !same.empty()) return UsageError(same);

        HydrographInput input;
        input.intervalSeconds = interval;
        input.dam = {parsed.damId.value_or(""), parsed.damName.value_or("")};
        if (!ReadValues(parsed.values, input)) return kExitUsage;
        if (runs.uncertainty) {
            if (const std::string spread = SpreadProblem(runs.uncertainty->spreads, input.values);
                !spread.empty()) {
                err_ << kMessagePrefix << spread << " Es wurde nichts geschrieben.\n";
                return kExitUsage;
            }
        }
        for (const std::string& warning : input.warnings)
            err_ << "Warnung: " << warning << " Es wird trotzdem gerechnet.\n";
        if (parsed.interval && !parsed.csv && !parsed.xlsx)
            err_ << kMessagePrefix
                 << "Warnung: --intervall gilt nur fuer die CSV-Tabelle; ohne --csv bleibt es "
                    "ohne Wirkung.\n";

        std::optional<AtomicOutputFile> csv;
        std::optional<AtomicOutputFile> svg;
        std::optional<AtomicOutputFile> html;
        std::optional<AtomicOutputFile> samplesCsv;
        std::optional<AtomicOutputFile> xlsx;
        if (parsed.csv && !Open(csv, *parsed.csv, kTableFile)) return kExitFile;
        if (parsed.xlsx && !Open(xlsx, *parsed.xlsx, kWorkbookFile)) return kExitFile;
        if (parsed.svg && !Open(svg, *parsed.svg, kPictureFile)) return kExitFile;
        if (parsed.report && !Open(html, *parsed.report, kReportFile)) return kExitFile;
        if (parsed.samplesCsv && !Open(samplesCsv, *parsed.samplesCsv, kSamplesFile))
            return kExitFile;

        // With the Monte Carlo run the picture is the distribution of QBmax,
        // drawn once the samples are computed.
        std::optional<HydrographRowsKept> rows;
        if (xlsx) rows.emplace();
        const CaseOutputs outputs = ComputeIntoFiles(
            input, format, csv ? &*csv : nullptr, svg && !runs.uncertainty ? &*svg : nullptr,
            InterruptibleRun(), rows ? &*rows : nullptr);
        const HydrographResult& result = outputs.result;
        if (!result.HasResult()) {
            err_ << kMessagePrefix
                 << "Die Simulation wurde ohne Ergebnis abgebrochen (ausgefuehrte Zeitschritte: "
                 << result.steps << "): " << NoResultReason(result.status)
                 << ". Es wurde nichts geschrieben.\n";
            return kExitStopped;
        }

        if (outputs.failed != nullptr)
            return NotWritten(*outputs.failed,
                              csv && outputs.failed == &*csv ? kTableFile : kPictureFile);
        if (xlsx) {
            if (rows->TooMany()) {
                err_ << kMessagePrefix << "Die Tabelle hat mehr als " << kXlsxMostRows
                     << " Zeilen, mehr als ein Excel-Arbeitsblatt fasst; mit einem groesseren "
                        "--intervall werden es weniger. Es wurde nichts geschrieben.\n";
                return kExitUsage;
            }
            RunSettings settings;
            settings.time = time_;
            settings.intervalSeconds = input.intervalSeconds;
            settings.format = format;
            settings.uncertainty = runs.uncertainty;
            if (!WriteWorkbook(*xlsx,
                               [&](XlsxWorkbook& book) {
                                   WriteHydrographWorkbook(book, input, result, *rows, settings);
                               }) ||
                !xlsx->Close())
                return NotWritten(*xlsx, kWorkbookFile);
        }
        if (html) {
            WriteReport(html->Stream(), input, result);
            if (!html->Close()) return NotWritten(*html, kReportFile);
        }
        const ParallelRun parallel{runs.jobs, StopIfInterrupted};
        std::optional<SensitivityResult> sensitivity;
        if (parsed.sensitivity) sensitivity = RunSensitivity(input.values, parallel);
        std::optional<UncertaintyResult> uncertainty;
        if (runs.uncertainty) {
            uncertainty = RunUncertainty(input.values, *runs.uncertainty, parallel);
            if (svg) {
                WriteDistributionSvg(svg->Stream(), *uncertainty);
                if (!svg->Close()) return NotWritten(*svg, kPictureFile);
            }
            if (samplesCsv) {
                WriteSamplesCsv(samplesCsv->Stream(), *uncertainty, format);
                if (!samplesCsv->Close()) return NotWritten(*samplesCsv, kSamplesFile);
            }
        }
        StopIfInterrupted();
        std::vector<NamedOutput> files;
        if (csv) files.push_back({&*csv, kTableFile});
        if (xlsx) files.push_back({&*xlsx, kWorkbookFile});
        if (svg) files.push_back({&*svg, kPictureFile});
        if (html) files.push_back({&*html, kReportFile});
        if (samplesCsv) files.push_back({&*samplesCsv, kSamplesFile});
        if (const int code = Commit(files); code != 0) return code;

        WriteHydrographSummary(out_, input, result);
        if (sensitivity) WriteSensitivitySection(out_, *sensitivity);
        if (uncertainty) WriteUncertaintySection(out_, *uncertainty);
        if (!files.empty()) out_ << '\n';
        if (csv)
            out_ << "CSV-Datei geschrieben: " << PathText(csv->Path()) << " ("
                 << Rows(result.tableRows) << ")\n";
        if (xlsx)
            out_ << "Excel-Datei geschrieben: " << PathText(xlsx->Path()) << " ("
                 << Rows(static_cast<std::int64_t>(rows->Rows().size())) << ")\n";
        if (svg) out_ << "SVG-Datei geschrieben: " << PathText(svg->Path()) << "\n";
        if (html) out_ << "HTML-Datei geschrieben: " << PathText(html->Path()) << "\n";
        if (samplesCsv)
            out_ << "Stichproben-CSV-Datei geschrieben: " << PathText(samplesCsv->Path()) << " ("
                 << Rows(static_cast<std::int64_t>(SamplesCsvRows(*uncertainty))) << ")\n";
        out_.flush();
        if (out_) return EndAfterTheRenames(err_, !files.empty());
        ReportStandardOutputFailed(err_, !files.empty());
        return kExitFile;
    }

private:
    int RunWithInventory(const Arguments& parsed, double interval, NumberFormat format) {
        if (!parsed.input || !parsed.folder)
            return UsageError(parsed.input    ? "Zu --eingabe fehlt --ausgabe ORDNER."
                              : parsed.folder ? "Zu --ausgabe fehlt --eingabe DATEI."
                                              : "--koordinaten gilt nur mit --eingabe.");
        if (!parsed.values.empty() || parsed.csv || parsed.svg || parsed.xlsx || parsed.report)
            return UsageError(
                "Mit --eingabe werden keine Werte, --csv, --svg, --xlsx oder --bericht angegeben: "
                "die Dateien jedes Falls und uebersicht.xlsx kommen in den Ordner von --ausgabe.");
        if (parsed.damId || parsed.damName)
            return UsageError(
                "--id und --name gelten fuer einen Fall; mit --eingabe kommen sie aus den "
                "Spalten ID und Name der Liste.");
        if (parsed.sensitivity || parsed.samplesCsv)
            return UsageError(
                "--empfindlichkeit und --stichproben-csv gelten fuer einen Fall, nicht mit "
                "--eingabe.");
        ManyRuns runs;
        if (const std::string many = ReadManyRuns(parsed, runs); !many.empty())
            return UsageError(many);
        InventoryOptions options;
        options.input = ArgumentPath(*parsed.input);
        options.folder = ArgumentPath(*parsed.folder);
        options.intervalSeconds = interval;
        options.format = format;
        options.jobs = runs.jobs;
        options.uncertainty = runs.uncertainty;
        if (parsed.crs) {
            options.crs = CrsName(*parsed.crs);
            if (options.crs.empty())
                return UsageError("Ungueltiges Bezugssystem \"" + *parsed.crs +
                                  "\": erwartet wird EPSG: und die Nummer, etwa EPSG:2056 oder "
                                  "EPSG:25832.");
        }
        return RunInventory(options, out_, err_);
    }

    // One file for two outputs would leave only the last: the others would
    // be lost. Compared as files, so that links are found too. A device or a
    // pipe (/dev/null) takes them all and loses none. "" or the message.
    static std::string SameFiles(const Arguments& parsed) {
        const std::pair<const std::optional<std::string>*, const char*> named[] = {
            {&parsed.csv, kTableFile},
            {&parsed.svg, kPictureFile},
            {&parsed.xlsx, kWorkbookFile},
            {&parsed.report, kReportFile},
            {&parsed.samplesCsv, kSamplesFile}};
        for (std::size_t a = 0; a < std::size(named); ++a) {
            for (std::size_t b = a + 1; b < std::size(named); ++b) {
                const std::optional<std::string>& first = *named[a].first;
                const std::optional<std::string>& second = *named[b].first;
                if (first && second &&
                    SameOutputFile(ArgumentPath(*first), ArgumentPath(*second)) &&
                    !IsDeviceOrPipe(ArgumentPath(*first)))
                    return std::string(named[a].second) + " und " + named[b].second +
                           " muessen verschiedene Dateien sein.";
            }
        }
        return "";
    }

    static std::string Rows(std::int64_t rows) {
        return std::to_string(rows) + (rows == 1 ? " Zeile" : " Zeilen");
    }

    int UsageError(const std::string& message) {
        err_ << kMessagePrefix << message << "\n" << kUsage;
        return kExitUsage;
    }

    // Checks the five values as the calculator checks typed ones; false
    // after the messages if one is rejected.
    bool ReadValues(const std::vector<std::string>& values, HydrographInput& input) {
        bool rejected = false;
        for (std::size_t k = 0; k < kCaseValues; ++k) {
            const Quantity quantity = kCaseQuantities[k];
            const ValueCheck check = JudgeValue(values[k], quantity);
            ValueOf(input.values, quantity) = check.value;
            if (check.verdict == ValueVerdict::Accepted) continue;
            const std::string rule = ValueRuleText(check.verdict, quantity);
            if (check.verdict == ValueVerdict::Warning) {
                input.warnings.push_back(rule);
                continue;
            }
            err_ << kMessagePrefix << "Wert " << k + 1 << " (" << RulesOf(quantity).name << ") \""
                 << ConsoleText(values[k]) << "\" abgelehnt: " << rule << "\n";
            rejected = true;
        }
        return !rejected;
    }

    // `path` as given on the command line.
    bool Open(std::optional<AtomicOutputFile>& file, const std::string& argument,
              const char* what) {
        const std::filesystem::path path = ArgumentPath(argument);
        file.emplace(path, StandardStreams{&out_, &err_});
        if (file->Open()) return true;
        ReportCannotCreate(err_, what, path, file->Failure());
        return false;
    }

    // All files in place, or, as far as it can be known beforehand, none:
    // all are checked before the first is renamed. Should a later rename
    // fail all the same, the message says which files are replaced.
    int Commit(const std::vector<NamedOutput>& files) {
        for (const NamedOutput& output : files) {
            if (!output.file->Replaceable()) {
                ReportNotReplaceable(err_, output.what, output.file->Path(),
                                     output.file->Failure());
                return kExitFile;
            }
        }
        for (std::size_t k = 0; k < files.size(); ++k) {
            if (files[k].file->Commit()) continue;
            err_ << kMessagePrefix << "Die " << files[k].what << " \""
                 << PathText(files[k].file->Path())
                 << "\" konnte nicht an ihren Platz gebracht werden und ist nicht ersetzt."
                 << HeldOpenSentences(files[k].file->Failure());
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
    static void WriteReport(std::ostream& out, const HydrographInput& input,
                            const HydrographResult& result) {
        WriteReportStart(out, {"QUARVENIK Ganglinie: Bericht zum Breschenabfluss",
                               ReportDateText(std::time(nullptr))});
        DamReportSection dam = DamSectionOf(input, result);
        dam.id = "fall";
        WriteDamSection(out, dam);
        WriteReportEnd(out);
    }

    int NotWritten(const AtomicOutputFile& file, const char* what) {
        ReportNotWritten(err_, what, file.Path());
        return kExitFile;
    }

    std::ostream& out_;
    std::ostream& err_;
    std::time_t time_ = std::time(nullptr);
};

}  // namespace

int RunGanglinie(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        return Ganglinie(out, err).Run(args);
    } catch (const RunInterrupted&) {
        // The files begun are removed by now, as the run unwound.
        err << kMessagePrefix
            << "Abgebrochen. Nicht fertig geschriebene Dateien wurden "
               "entfernt, keine Datei wurde ersetzt.\n";
        return kExitInterrupted;
    }
}
