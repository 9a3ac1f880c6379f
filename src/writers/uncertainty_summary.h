// The sections "Empfindlichkeit" and "Unsicherheit": their figures once, as
// the summary (plain ASCII) and the report (HTML) show them.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "ensemble/sensitivity.h"
#include "ensemble/uncertainty.h"

// A line of a section: its label and its value, UTF-8.
struct SectionLine {
    std::string label;
    std::string value;
};

// The sensitivity's table: a row per input, ordered by the size of QBmax's
// elasticity; `before` a line that stands above the row (the inflow of 0
// given as a difference), "-" for a figure not determined.
struct SensitivityRowText {
    std::string before;
    std::string name;  // "Stauvolumen Vw"
    std::array<std::string, kSensitivityFigures> cells;
};
struct SensitivityTexts {
    std::vector<SensitivityRowText> rows;
    bool undetermined = false;  // a "-" in the table
    // "Am staerksten wirkt ..." with the changes of QBmax, or that none is
    // determined (`strongest` empty).
    std::string strongest;
    std::string change;
};
SensitivityTexts SensitivityTextsOf(const SensitivityResult& result);

// The uncertainty's figures: the ranges of the inputs, the counts of the
// samples outside the application range, clipped and without result, the
// percentiles of QBmax, BB and the peak's time with the case's own, and the
// breach shares by their position against the span.
struct UncertaintyTexts {
    std::size_t samples = 0;
    std::size_t computed = 0;
    std::vector<SectionLine> ranges;
    std::vector<SectionLine> counts;
    struct PercentileRow {
        std::string label;                 // "Maximaler Breschenabfluss QBmax [m³/s]"
        std::array<std::string, 4> cells;  // P5, P50, P95, the case itself
    };
    std::vector<PercentileRow> percentiles;  // empty without a sample with a result
    std::vector<SectionLine> positions;
    // A spread of Qin below 0: how it is sampled; "" otherwise.
    std::string truncation;
};
// What P5 to P95 covers, and what not.
inline constexpr const char* kSpreadCovers =
    "P5 bis P95 deckt nur die Unsicherheit der genannten Werte ab, nicht den Fehler des "
    "Modells selbst: P95 ist keine obere Schranke des Abflusses.";
UncertaintyTexts UncertaintyTextsOf(const UncertaintyResult& result);

// The section "Empfindlichkeit" of the summary: the table of elasticities
// and the sentence on the input that matters most.
void WriteSensitivitySection(std::ostream& out, const SensitivityResult& result);

// The section "Unsicherheit" of the summary: the ranges, the samples
// outside the application range, clipped or without result, P5, P50 and
// P95 of QBmax, BB and the time of the peak, and where the breach's share
// lies against the span of the regressions.
void WriteUncertaintySection(std::ostream& out, const UncertaintyResult& result);
