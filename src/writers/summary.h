// The German summary of a hydrograph run: its assumptions, figures,
// comparison and notes. Independent of the global locale.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "hydrograph/hydrograph.h"
#include "hydrograph/notes.h"

// A figure of the summary and of the report, UTF-8: its label, its value
// and, in a column of its own, how it is computed; `meaning` says in a
// line of its own what it stands for, where two figures of one name differ
// in what they measure. The summary writes AsciiText of each.
struct SummaryFigure {
    std::string label;
    std::string value;
    std::string formula = "";
    std::string meaning = "";
    std::string interval = "";  // a regression's prediction interval and the figure's place in it
};

// The figures of a run with a result, in the groups that the summary and
// the report show them in.
struct SummaryFigures {
    std::vector<SummaryFigure> model;      // the model's results, volumes and balance
    std::vector<SummaryFigure> peaks;      // the three peak regressions
    std::vector<SummaryFigure> share;      // QBmax, the inflow at the peak, the breach share
    std::vector<SummaryFigure> widths;     // average breach width, regression and model
    std::vector<SummaryFigure> formation;  // the formation times and the peak's time
};
SummaryFigures HydrographFigures(const HydrographResult& result);

// The inputs as the texts name them: "Vw = 10'000 m³, HD = 5 m, BK = 3 m,
// mD = 2, Qin = 10 m³/s", UTF-8.
std::string CaseValuesText(const BreachCase& values);

// Where the breach stops above the base: the volume above its bottom that
// the regressions take, beside the whole Vw (UTF-8).
std::string VolumeText(const RegressionFigures& g, const BreachCase& values);

// The span of the regressions as a sentence's figures: "369.9 bis 739.6 m³/s".
std::string SpanText(const RegressionFigures& g);

// The verdict: "Der Breschenanteil liegt innerhalb des weitesten
// Prognoseintervalls (...) und unterhalb der Spannweite ...", or with the
// storage-only peak where the inflow dominates.
std::string VerdictText(const RegressionFigures& g);

// The German summary: the assumptions of the run, the model's results, the
// volumes and volume balance, the comparison with the regressions and, if a
// table was made, its spacing and largest outflow.
void WriteHydrographSummary(std::ostream& out, const HydrographInput& input,
                            const HydrographResult& result);
