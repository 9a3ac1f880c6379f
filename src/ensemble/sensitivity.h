// The sensitivity of one case: how QBmax, BB and the time of the peak
// respond when one input at a time changes by 10 %.
#pragma once

#include <array>
#include <vector>

#include "ensemble/many_cases.h"
#include "input/quantity.h"
#include "model/breach_case.h"

// The relative change of each input: 10 % down and up.
constexpr double kSensitivityChange = 0.1;
// An inflow of 0 has no relative change: it is raised by this much [m3/s]
// and the figures are differences per m3/s.
constexpr double kInflowStepFromZero = 1;

// The three results the sensitivity looks at, in this order.
enum class SensitivityFigure { QBmax = 0, BB = 1, PeakTime = 2 };
constexpr std::size_t kSensitivityFigures = 3;

// One input's effect on the three results.
struct SensitivityRow {
    Quantity quantity = Quantity::Vw;
    // The runs at the changed values: at 0.9 and 1.1 times the value, or,
    // for an inflow of 0, only at kInflowStepFromZero (`down` unused).
    BreachCase down{};
    BreachCase up{};
    bool difference = false;  // an inflow of 0: differences per m3/s
    BreachOutcome downOutcome;
    BreachOutcome upOutcome;
    // Elasticity ((Y+ - Y-) / Y) / ((X+ - X-) / X), or with `difference`
    // (Y+ - Y) / (X+ - X); valid[f] false where a run has no result or the
    // case's own figure is 0.
    std::array<double, kSensitivityFigures> effect{};
    std::array<bool, kSensitivityFigures> valid{};
    // The relative changes of QBmax at the lower and upper value.
    double QBmaxDown = 0;
    double QBmaxUp = 0;
};

// The rows of the five inputs: the elasticities ordered by the size of
// QBmax's elasticity (those without one last), then an inflow of 0.
struct SensitivityResult {
    BreachCase base{};
    BreachOutcome baseOutcome;
    std::vector<SensitivityRow> rows;
};

// Runs `base` and its changed cases on `parallel`.
SensitivityResult RunSensitivity(const BreachCase& base, const ParallelRun& parallel);

// A figure of an outcome with a result: QBmax [m3/s], BB [m] or the time of
// the peak [s].
double FigureOf(const BreachOutcome& outcome, SensitivityFigure figure);
