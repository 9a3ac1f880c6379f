// Each uncertain input's share of the variance of QBmax, first-order,
// from the samples of a Monte Carlo run: the squared standardised
// regression coefficients of a linear least-squares fit of QBmax on the
// varied inputs over the samples with a result. For inputs drawn
// independently and a model near-linear in them the shares add up to the
// fit's R^2, and 1 - R^2 is the part of the variance that no first-order
// share explains (interactions, curvature, a breakpoint of the
// calibration). The fit's coefficients include the distributions and
// ranges given, not only the local slope at the case.
#pragma once

#include <array>
#include <cstddef>

#include "ensemble/uncertainty.h"
#include "input/quantity.h"

struct VarianceShares {
    // False where there are too few samples with a result (the inputs
    // varied plus two), QBmax does not vary, or nothing was varied.
    bool determined = false;
    std::size_t samples = 0;  // the samples with a result the fit used
    std::array<bool, kCaseValues> varied{};   // the input varies over the samples
    std::array<double, kCaseValues> share{};  // SRC^2, 0 for an input not varied
    double sum = 0;        // of the shares
    double explained = 0;  // R^2 of the fit
};

VarianceShares VarianceSharesOf(const UncertaintyResult& result);

// The varied input with the largest share; kCaseValues if none.
std::size_t LargestShare(const VarianceShares& shares);
