/*
 * Changes one input of a case at a time, computes the case and its changed copies in one batch,
 * and turns the outcomes into effects on three figures. RunSensitivity builds the rows and the
 * list of cases side by side, hands the list to ComputeCases and reads the outcomes back in the
 * same order. Conclude then fills a row from its own outcomes and the base outcome, and a sort
 * puts the rows in order.
 */
#include "ensemble/sensitivity.h"

#include <algorithm>
#include <cmath>

#include "hydrograph/hydrograph.h"

double FigureOf(const BreachOutcome& outcome, SensitivityFigure figure) {
    switch (figure) {
        case SensitivityFigure::QBmax:
            return outcome.QBmax;
        case SensitivityFigure::BB:
            return outcome.BB;
        case SensitivityFigure::PeakTime:
            break;
    }
    return static_cast<double>(outcome.peakStep) * kBreachStep;
}

namespace {

bool HasResult(const BreachOutcome& outcome) { return outcome.status == BreachStatus::Computed; }

void Conclude(const BreachCase& baseCase, const BreachOutcome& base, SensitivityRow& row) {
    const double x = ValueOf(baseCase, row.quantity);
    const double up = ValueOf(row.up, row.quantity);
    const double down = ValueOf(row.down, row.quantity);
    // A row with `difference` has no lower run, so its upper one is enough; the other rows need
    // both.
    const bool runs = HasResult(row.upOutcome) && (row.difference || HasResult(row.downOutcome));
    for (std::size_t f = 0; runs && f < kSensitivityFigures; ++f) {
        const SensitivityFigure figure = static_cast<SensitivityFigure>(f);
        const double y = FigureOf(base, figure);
        const double yUp = FigureOf(row.upOutcome, figure);
        if (row.difference) {
            row.effect[f] = (yUp - y) / (up - x);
        } else if (y != 0) {
            // An input of 10 runs at 9 and 11, a relative change of 0.2; a figure of 100 that goes
            // from 80 to 120 changes by 0.4, which gives an elasticity of 2.
            row.effect[f] = ((yUp - FigureOf(row.downOutcome, figure)) / y) / ((up - down) / x);
        } else {
            continue;
        }
        row.valid[f] = true;
    }
    if (HasResult(row.upOutcome)) row.QBmaxUp = row.upOutcome.QBmax / base.QBmax - 1;
    if (!row.difference && HasResult(row.downOutcome))
        row.QBmaxDown = row.downOutcome.QBmax / base.QBmax - 1;
}

}  // namespace

SensitivityResult RunSensitivity(const BreachCase& base, const ParallelRun& parallel) {
    SensitivityResult result;
    result.base = base;
    std::vector<BreachCase> cases = {base};
    for (const Quantity q : kCaseQuantities) {
        SensitivityRow row;
        row.quantity = q;
        row.down = base;
        row.up = base;
        const double value = ValueOf(base, q);
        row.difference = value == 0;
        if (row.difference) {
            ValueOf(row.up, q) = kInflowStepFromZero;
        } else {
            ValueOf(row.down, q) = value * (1 - kSensitivityChange);
            ValueOf(row.up, q) = value * (1 + kSensitivityChange);
            cases.push_back(row.down);
        }
        cases.push_back(row.up);
        result.rows.push_back(row);
    }
    const std::vector<BreachOutcome> outcomes = ComputeCases(cases, parallel);
    result.baseOutcome = outcomes[0];
    // Reads in the order the cases were pushed: the base at 0, then down and up of a row, or up
    // alone with `difference`. If the two loops disagree, a row gets another input's outcome.
    std::size_t next = 1;
    for (SensitivityRow& row : result.rows) {
        if (!row.difference) row.downOutcome = outcomes[next++];
        row.upOutcome = outcomes[next++];
        if (HasResult(result.baseOutcome)) Conclude(base, result.baseOutcome, row);
    }
    // By the size of QBmax's elasticity; rows without one, then the
    // differences of an inflow of 0, keep the case order.
    const auto rank = [](const SensitivityRow& row) {
        return row.difference ? 2 : row.valid[0] ? 0 : 1;
    };
    std::stable_sort(result.rows.begin(), result.rows.end(),
                     [&](const SensitivityRow& a, const SensitivityRow& b) {
                         if (rank(a) != rank(b)) return rank(a) < rank(b);
                         // The sign does not count here: an elasticity of -0.8 comes before one of
                         // 0.5.
                         return rank(a) == 0 && std::fabs(a.effect[0]) > std::fabs(b.effect[0]);
                     });
    return result;
}
