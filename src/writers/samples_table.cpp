/*
 * Writes an uncertainty run as CSV, a header and then one line per sample, each built whole in a
 * string before it goes to the stream. Samples, results and the values of each draw are read with
 * the same index, so they must run parallel. A sample with a result and one without fill the same
 * number of cells, which keeps the notes in the last column.
 */
#include "writers/samples_table.h"

#include <ostream>
#include <iterator>
#include <string>
#include <vector>

#include "text/csv_cell.h"

void WriteSamplesCsv(std::ostream& out, const UncertaintyResult& r, NumberFormat format) {
    const char* const names[] = {"Stichprobe",
                                 "Vw [m3]",
                                 "HD [m]",
                                 "BK [m]",
                                 "mD [-]",
                                 "Qin [m3/s]",
                                 "QBmax [m3/s]",
                                 "Zeit des Maximums [s]",
                                 "BB [m]",
                                 "Zufluss zur Zeit des Maximums Qi [m3/s]",
                                 "Breschenanteil QBmax - Qi [m3/s]",
                                 "Spannweite der Regressionen von [m3/s]",
                                 "Spannweite der Regressionen bis [m3/s]",
                                 "Breschenanteil zur Spannweite der Regressionen",
                                 "Breschenanteil zum weitesten Prognoseintervall",
                                 "Hinweise"};
    const char separator = CsvSeparator(format);
    const char point = CsvDecimalPoint(format);
    // With --regressionsfehler the drawn peaks stand before the notes.
    std::vector<std::string> header(std::begin(names), std::end(names) - 1);
    for (const RegressionDraw& d : r.draws)
        header.push_back("Qp " + RegressionName(kRegressions[d.row]) + " gezogen [m3/s]");
    header.push_back(std::end(names)[-1]);
    std::string line;
    for (const std::string& name : header) {
        if (!line.empty()) line += separator;
        line += name;
    }
    out << line << '\n';
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        const Sample& sample = r.samples[i];
        const SampleResult& s = r.results[i];
        const BreachOutcome& o = s.outcome;
        line = std::to_string(i + 1);
        // Each cell after the sample's number brings its own separator in front, so nothing has to
        // be trimmed at the end of the line.
        const auto number = [&](double x) {
            line += separator;
            AppendCsvNumber(line, x, format);
        };
        for (const Quantity q : kCaseQuantities) number(ValueOf(sample.values, q));
        std::string notes;
        const auto note = [&](const std::string& text) {
            notes += (notes.empty() ? "" : " | ") + text;
        };
        if (o.status == BreachStatus::Computed) {
            number(o.QBmax);
            line += separator + StepTimeText(o.peakStep, point);
            for (const double x : {o.BB, o.peakInflow, s.share, s.bandLow, s.bandHigh}) number(x);
            for (const BandPosition p : {s.bandPosition, s.position}) {
                line += separator;
                line += BandPositionText(p);
            }
            for (const RegressionDraw& d : r.draws) number(d.drawn[i]);
        } else {
            // Nine empty cells stand for QBmax, its time, the five numbers and the two positions,
            // and one more for each draw: with two draws, 11 separators. Another result column
            // needs a change here, in the branch above and in `names`.
            line += std::string(9 + r.draws.size(), separator);
            note("ohne Ergebnis: " + NoResultReason(o.status));
        }
        std::string outside;
        for (std::size_t k = 0; k < kCaseValues; ++k) {
            // Bit k belongs to kCaseQuantities[k]: a mask of 5 names the first and the third
            // quantity.
            if (((sample.outsideRange >> k) & 1u) == 0) continue;
            outside +=
                (outside.empty() ? "" : ", ") + std::string(RulesOf(kCaseQuantities[k]).symbol);
        }
        if (!outside.empty()) note("ausserhalb der Anwendungsgrenzen: " + outside);
        line += separator;
        // The notes are free text that can hold commas, so they go through AppendCsvCell instead
        // of being appended as they are.
        AppendCsvCell(line, notes, format);
        out << line << '\n';
    }
}
