// quarvenik-ganglinie: the breach hydrograph of one case, with a summary,
// an optional CSV table and an optional SVG picture.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "hydrograph/hydrograph.h"
#include "hydrograph/hydrograph_output.h"
#include "input/input.h"
#include "model/breach_model.h"

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitStopped = 3;
constexpr int kExitFile = 4;

// About a thousand polyline points keep the picture sharp and the file small
// however long the run is.
constexpr std::size_t kPlotPoints = 1000;

const char* const kUsage =
    "Aufruf: quarvenik-ganglinie Vw HD BK mD Qin [--intervall SEKUNDEN] [--csv DATEI] "
    "[--svg DATEI]\n"
    "  Vw   Stauvolumen [m3]\n"
    "  HD   Dammhoehe [m]\n"
    "  BK   Dammkronenbreite [m]\n"
    "  mD   Dammboeschungsneigung 1:mD [-]\n"
    "  Qin  Hochwasserzufluss [m3/s], darf 0 sein\n"
    "  --intervall SEKUNDEN  Abstand der Zeilen der CSV-Tabelle (Vorgabe 10 s)\n"
    "  --csv DATEI           Ganglinie als CSV-Tabelle schreiben\n"
    "  --svg DATEI           Ganglinie als SVG-Bild schreiben\n"
    "  --hilfe               diesen Text zeigen\n";

const char* const kNames[] = {"Stauvolumen Vw", "Dammhoehe HD", "Dammkronenbreite BK",
                              "Dammboeschungsneigung mD", "Zufluss Qin"};

int UsageError(const std::string& message) {
    std::cerr << "quarvenik-ganglinie: " << message << "\n" << kUsage;
    return kExitUsage;
}

// A positive finite number of seconds, in the C locale's notation.
bool ParseInterval(const std::string& token, double& seconds) {
    const char* first = token.data();
    const char* last = first + token.size();
    const auto result = std::from_chars(first, last, seconds);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(seconds) && seconds > 0;
}

// Writes one output file through `write(stream)`; false after a message if
// it cannot be opened or written completely.
template <class Writer>
bool WriteOutputFile(const std::string& path, const char* what, Writer&& write) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
        write(file);
        file.close();
    }
    if (!file) {
        std::cerr << "quarvenik-ganglinie: Die " << what << " \"" << path
                  << "\" konnte nicht geschrieben werden.\n";
        return false;
    }
    return true;
}

int Run(const std::vector<std::string>& args) {
    std::vector<std::string> values;
    std::string intervalToken = "10";
    std::string csvPath;
    std::string svgPath;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--hilfe") {
            std::cout << kUsage;
            return 0;
        }
        if (arg.rfind("--", 0) != 0) {
            values.push_back(arg);
            continue;
        }
        if (arg != "--intervall" && arg != "--csv" && arg != "--svg")
            return UsageError("Unbekannte Option \"" + arg + "\".");
        if (i + 1 == args.size() || args[i + 1].empty())
            return UsageError("Der Option " + arg + " fehlt ihr Wert.");
        const std::string& value = args[++i];
        if (arg == "--intervall") intervalToken = value;
        if (arg == "--csv") csvPath = value;
        if (arg == "--svg") svgPath = value;
    }
    if (values.size() != 5)
        return UsageError("Erwartet werden genau fuenf Werte (Vw HD BK mD Qin), angegeben " +
                          std::to_string(values.size()) + ".");
    // One file for both would leave only the picture: the table would be lost.
    if (!csvPath.empty() && !svgPath.empty() &&
        std::filesystem::absolute(csvPath).lexically_normal() ==
            std::filesystem::absolute(svgPath).lexically_normal())
        return UsageError("CSV-Datei und SVG-Datei muessen verschiedene Dateien sein.");
    double interval;
    if (!ParseInterval(intervalToken, interval))
        return UsageError("Ungueltiges Intervall \"" + intervalToken +
                          "\": erwartet wird eine positive endliche Zahl von Sekunden.");

    double input[5];
    bool rejected = false;
    std::vector<std::string> warnings;
    for (int k = 0; k < 5; ++k) {
        const ValueVerdict verdict = JudgeValue(values[k], kQuantityKeys[k], input[k]);
        if (verdict == ValueVerdict::Accepted) continue;
        const std::string rule = ValueRuleText(verdict, kQuantityKeys[k]);
        if (verdict == ValueVerdict::Warning) {
            warnings.push_back("Warnung: " + rule);
            continue;
        }
        std::cerr << "quarvenik-ganglinie: Wert " << k + 1 << " (" << kNames[k] << ") \""
                  << values[k] << "\" abgelehnt: " << rule << "\n";
        rejected = true;
    }
    if (rejected) return kExitUsage;
    for (const std::string& warning : warnings)
        std::cerr << warning << " Es wird trotzdem gerechnet.\n";

    const double Vw = input[0], HD = input[1], BK = input[2], mD = input[3], Qin = input[4];
    std::vector<std::vector<double>> table;
    std::vector<std::vector<double>> plot;
    double QBmax, peakTime, BB, endLevel, endTime, inflowVolume, outflowVolume;
    std::int64_t steps;
    if (!ComputeHydrograph(Vw, HD, BK, mD, Qin, StepsPerInterval(interval), kPlotPoints, table,
                           plot, QBmax, peakTime, BB, endLevel, endTime, inflowVolume,
                           outflowVolume, steps)) {
        std::cerr << "quarvenik-ganglinie: Die Simulation wurde ohne Ergebnis abgebrochen "
                     "(ausgefuehrte Zeitschritte: "
                  << steps << "): Der Zustand wurde nicht endlich, oder die Grenze von "
                  << kMaxBreachSteps << " Zeitschritten wurde erreicht. Es wurde nichts "
                  << "geschrieben.\n";
        return kExitStopped;
    }

    if (!csvPath.empty() && !WriteOutputFile(csvPath, "CSV-Datei", [&](std::ostream& out) {
            WriteHydrographCsv(out, table);
        }))
        return kExitFile;
    if (!svgPath.empty() && !WriteOutputFile(svgPath, "SVG-Datei", [&](std::ostream& out) {
            WriteHydrographSvg(out, plot, Vw, HD, BK, mD, Qin, QBmax, peakTime);
        }))
        return kExitFile;

    WriteHydrographSummary(std::cout, Vw, HD, BK, mD, Qin, QBmax, peakTime, BB, endLevel, endTime,
                           inflowVolume, outflowVolume, steps);
    if (!csvPath.empty())
        std::cout << "\nCSV-Datei geschrieben: " << csvPath << " (" << table[0].size()
                  << " Zeilen)\n";
    if (!svgPath.empty())
        std::cout << (csvPath.empty() ? "\n" : "") << "SVG-Datei geschrieben: " << svgPath << "\n";
    std::cout.flush();
    return std::cout ? 0 : kExitFile;
}

}  // namespace

int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
