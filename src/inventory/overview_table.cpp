#include <ostream>
#include <string>

#include "inventory/overview.h"
#include "text/escape.h"

namespace {

// The notes with their kinds, in ASCII, as the summary has them.
std::string Joined(const std::vector<HydrographNote>& notes) {
    std::string text;
    for (const HydrographNote& note : notes) {
        if (!text.empty()) text += " | ";
        text += AsciiText(NoteLine(note));
    }
    return text;
}

// The columns of a run with --unsicherheit, after all others.
void AppendUncertaintyNames(std::string& line, char separator) {
    for (const char* name : {"QBmax P5 [m3/s]", "QBmax P50 [m3/s]", "QBmax P95 [m3/s]"}) {
        line += separator;
        line += name;
    }
}

void AppendUncertainty(std::string& line, const CaseUncertainty& u, NumberFormat format) {
    const char separator = CsvSeparator(format);
    if (!u.computed) {
        line += std::string(3, separator);
        return;
    }
    for (const double x : {u.p5, u.p50, u.p95}) {
        line += separator;
        AppendCsvNumber(line, x, format);
    }
}

}  // namespace

void WriteInventoryCsv(std::ostream& out, const std::vector<InventoryCase>& cases,
                       NumberFormat format) {
    const char* const names[] = {"Fall",
                                 "Vw [m3]",
                                 "HD [m]",
                                 "BK [m]",
                                 "mD [-]",
                                 "Qin [m3/s]",
                                 "QBmax [m3/s]",
                                 "Zeit des Maximums [s]",
                                 "BB [m]",
                                 "Breschentiefe hb [m]",
                                 "Hoechster Wasserstand [m]",
                                 "Breschenbildungszeit des Modells [s]",
                                 "Qp Froehlich 1995 [m3/s]",
                                 "Qp MacDonald Langridge-Monopolis 1984 [m3/s]",
                                 "Qp Webby 1996 [m3/s]",
                                 "Mittlere Breschenbreite Froehlich 2008 [m]",
                                 "Breschenbildungszeit Froehlich 2008 [s]",
                                 "Zufluss zur Zeit des Maximums Qi [m3/s]",
                                 "Breschenanteil QBmax - Qi [m3/s]",
                                 "Breschenanteil zur Spannweite der Regressionen",
                                 "Warnungen und Hinweise"};
    const char separator = CsvSeparator(format);
    const char point = CsvDecimalPoint(format);
    std::string line;
    for (const char* name : names) {
        if (!line.empty()) line += separator;
        line += name;
    }
    const bool uncertainty = !cases.empty() && cases.front().uncertainty.requested;
    if (uncertainty) AppendUncertaintyNames(line, separator);
    out << line << '\n';
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const HydrographInput& in = cases[k].input;
        const HydrographResult& r = cases[k].result;
        const RegressionFigures& g = r.regressions;
        line = std::to_string(k + 1);
        const auto number = [&](double x) {
            line += separator;
            AppendCsvNumber(line, x, format);
        };
        for (const double x : {in.values.Vw, in.values.HD, in.values.BK, in.values.mD, in.values.Qin}) number(x);
        if (r.HasResult()) {
            number(r.QBmax);
            line += separator + StepTimeText(r.peakStep, point);
            number(r.BB);
            number(g.hb);
            number(r.maxLevel);
            line += separator;
            if (FormationStep(r) >= 0) line += StepTimeText(FormationStep(r), point);
            for (const double x :
                 {g.peakFroehlich1995, g.peakMacDonald1984, g.peakWebby1996, g.widthFroehlich2008,
                  g.formationFroehlich2008, g.inflowAtPeak, g.breachShare})
                number(x);
            line += separator;
            line += BandPositionText(g.position);
        } else {
            line += std::string(13, separator);
            line += separator;
            line += "ohne Ergebnis";
        }
        line += separator;
        AppendCsvText(line, Joined(cases[k].notes), separator);
        if (uncertainty) AppendUncertainty(line, cases[k].uncertainty, format);
        out << line << '\n';
    }
}
