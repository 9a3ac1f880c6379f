// The sections "Empfindlichkeit" and "Unsicherheit": their figures once, as
// the summary (plain ASCII) and the report (HTML) show them.
#pragma once

#include <array>
#include <iosfwd>
#include <string>
#include <vector>

#include "ensemble/sensitivity.h"
#include "ensemble/uncertainty.h"
#include "ensemble/variance_shares.h"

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
    // The one-sided elasticities of QBmax, "-0.9088 / +0.4516", with "  *"
    // where the two differ by more than a factor 1.5 (`oneSidedMarked`);
    // and a warning for each changed run outside the application range.
    std::vector<SectionLine> oneSided;
    bool oneSidedMarked = false;
    std::vector<std::string> outsideRuns;
    // With an uncertainty run: how the shares of the variance of QBmax were
    // found, a line per varied input by its share ("85.3 %"), their sum and
    // the part not explained; or why they are not determined (`shares`
    // empty, `sharesHead` the reason); all empty without one.
    std::string sharesHead;
    std::vector<SectionLine> shares;
    // "Am staerksten wirkt ..." with the changes of QBmax, or that none is
    // determined (`strongest` empty): the input with the largest share of
    // the variance where the shares are determined, else the one with the
    // largest elasticity.
    std::string strongest;
    std::string change;
};
SensitivityTexts SensitivityTextsOf(const SensitivityResult& result,
                                    const UncertaintyResult* uncertainty = nullptr);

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
    // The distributions truncated at 0: how each is sampled.
    std::vector<std::string> truncations;
    // How the named inputs are drawn, after "jeder genannte Wert": one
    // distribution for all, or each its own.
    std::string drawn;
    // With --regressionsfehler: what was drawn, a line per drawn regression
    // (its range of the drawn values and the samples against it), and the
    // regressions that draw none.
    std::string errorsHead;
    std::vector<SectionLine> errors;
    std::string errorsNone;
};
// What P5 to P95 covers, and what not.
inline constexpr const char* kSpreadCovers =
    "P5 bis P95 deckt nur die Unsicherheit der genannten Werte ab, nicht den Fehler des "
    "Modells selbst: P95 ist keine obere Schranke des Abflusses.";
UncertaintyTexts UncertaintyTextsOf(const UncertaintyResult& result);

// The section "Empfindlichkeit" of the summary: the table of elasticities
// and the sentence on the input that matters most.
// With `uncertainty` the shares of the variance of QBmax from its samples.
void WriteSensitivitySection(std::ostream& out, const SensitivityResult& result,
                             const UncertaintyResult* uncertainty = nullptr);

// The section "Unsicherheit" of the summary: the ranges, the samples
// outside the application range, clipped or without result, P5, P50 and
// P95 of QBmax, BB and the time of the peak, and where the breach's share
// lies against the span of the regressions.
void WriteUncertaintySection(std::ostream& out, const UncertaintyResult& result);
