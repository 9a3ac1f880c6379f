// The Monte Carlo run over uncertain inputs: the samples, their results,
// the percentiles and where the breach's share of each peak lies against
// the regressions.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ensemble/many_cases.h"
#include "ensemble/sampling.h"
#include "hydrograph/regressions.h"
#include "model/breach_model.h"

// The percentile `p` (0 to 1) of `sorted` (ascending, not empty) by the
// linear interpolation of Hyndman and Fan's definition 7, which Excel's
// QUANTIL.INKL, R's quantile() and numpy use: with h = (n - 1) p,
// x[floor h] + (h - floor h) (x[floor h + 1] - x[floor h]), from x[0].
double Percentile(const std::vector<double>& sorted, double p);

struct Percentiles {
    double p5 = 0;
    double p50 = 0;
    double p95 = 0;
};
// P5, P50 and P95 of `values` (not empty), by Percentile.
Percentiles PercentilesOf(std::vector<double> values);

// What the run of one sample gave and how it compares with the span of the
// regressions at the sample's own inputs.
struct SampleResult {
    BreachOutcome outcome;
    double share = 0;  // BreachShare: QBmax less the inflow at the peak [m3/s]
    double compared = 0;  // what the intervals judge: peakCompared of RegressionFigures
    double bandLow = 0;
    double bandHigh = 0;
    BandPosition position = BandPosition::Inside;      // of the share in the widest interval
    BandPosition bandPosition = BandPosition::Inside;  // ... against the span
};

// The result of `outcome`, the run of `values`, and its share against the
// span at those values.
SampleResult JudgeSample(const BreachCase& values, const BreachOutcome& outcome);

// A Monte Carlo run: what was asked for.
struct UncertaintyRequest {
    InputSpreads spreads;
    std::size_t samples = kDefaultSamples;
    std::uint64_t seed = kDefaultSeed;
    // Also draw each peak regression's own error per sample
    // (--regressionsfehler).
    bool regressionErrors = false;
};

// The peak regressions whose error is drawn: those with a published one,
// as rows of kRegressions; and those without, which draw none.
std::vector<std::size_t> DrawnRegressions();
std::vector<std::size_t> UndrawnPeakRegressions();

// One peak regression's error drawn for every sample: a failure as the
// regression's data scatter, estimate 10^d at the sample's own inputs,
// with d = log10(observed / predicted) normal with mean -e and standard
// deviation Se (PredictionError), from column kCaseValues + row of the
// Latin hypercube, so that the inputs' columns stay as they are.
struct RegressionDraw {
    std::size_t row = 0;        // of kRegressions
    std::vector<double> drawn;  // by sample [m3/s]; NaN for a sample without result
    // P2.5 and P97.5 of the drawn values over the samples with a
    // result: the range that carries both the inputs' uncertainty and the
    // regression's scatter.
    double low = 0;
    double high = 0;
    // Samples with a result by where their compared peak lies against
    // [low, high]: below, inside, above; and how many lie above their own
    // drawn value.
    std::array<std::size_t, 3> byPosition{};
    std::size_t aboveOwn = 0;
};

// The drawn value of `row` for an estimate and the column's `u`.
double DrawnRegressionValue(std::size_t row, double estimate, double u, std::size_t n);

// ... and what it gave.
struct UncertaintyResult {
    UncertaintyRequest request;
    BreachCase base{};
    SampleResult baseResult;  // of the case itself
    std::vector<Sample> samples;
    std::vector<SampleResult> results;  // by sample
    std::size_t computed = 0;           // samples with a result
    // Over the samples with a result (zero if there is none): QBmax [m3/s],
    // BB [m] and the time of the peak [s].
    Percentiles QBmax;
    Percentiles BB;
    Percentiles peakTime;
    // Samples with a result by where their share lies: below, inside, above.
    std::array<std::size_t, 3> byPosition{};
    std::size_t outsideRange = 0;  // samples with any value outside its application range
    std::array<std::size_t, kCaseValues> outsideBy{};  // ... by quantity
    // Samples without a result by status (index: BreachStatus).
    std::array<std::size_t, 4> withoutResult{};
    // With request.regressionErrors: one per DrawnRegressions().
    std::vector<RegressionDraw> draws;
};

// Draws the samples of `base` and computes them and the case itself;
// `parallel.finished` counts the samples.
UncertaintyResult RunUncertainty(const BreachCase& base, const UncertaintyRequest& request,
                                 const ParallelRun& parallel);
