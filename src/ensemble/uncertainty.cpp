/*
 * Runs a case many times with sampled inputs and condenses the outcomes into percentiles, counts
 * and, on request, a comparison with randomly scattered regression values. RunUncertainty draws
 * the samples, computes them in one batch and passes each outcome through JudgeSample, which sets
 * it against the regressions at that sample's own inputs. Samples, outcomes, results and drawn
 * values share one index, so a sample without a result keeps its place and is skipped rather than
 * removed. DrawRegressionErrors comes last, because it reads the finished samples and results.
 */
#include "ensemble/uncertainty.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ensemble/portable_math.h"
#include "hydrograph/hydrograph.h"

double Percentile(const std::vector<double>& sorted, double p) {
    // With five values and p = 0.05, h is 0.2: the result lies a fifth of the way from the first
    // value to the second.
    const double h = static_cast<double>(sorted.size() - 1) * p;
    const std::size_t below = static_cast<std::size_t>(std::floor(h));
    // Reached with a single value or with p = 1, where there is no upper neighbour to interpolate
    // towards; without it the next line would read past the end.
    if (below + 1 >= sorted.size()) return sorted.back();
    return sorted[below] + (h - static_cast<double>(below)) * (sorted[below + 1] - sorted[below]);
}

Percentiles PercentilesOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {Percentile(values, 0.05), Percentile(values, 0.5), Percentile(values, 0.95)};
}

SampleResult JudgeSample(const BreachCase& values, const BreachOutcome& outcome) {
    SampleResult s;
    s.outcome = outcome;
    // A run without a result goes back with zeros and both positions Inside, so whoever counts
    // positions must look at the status first.
    if (outcome.status != BreachStatus::Computed) return s;
    const RegressionFigures g = CompareWithRegressions(
        values, BreachEnd{outcome.QBmax, outcome.BB, outcome.endApex, outcome.peakInflow});
    s.share = g.breachShare;
    s.compared = g.peakCompared;
    s.bandLow = g.bandLow;
    s.bandHigh = g.bandHigh;
    s.position = g.position;
    s.bandPosition = g.bandPosition;
    return s;
}

std::vector<std::size_t> DrawnRegressions() {
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < kRegressionCount; ++i)
        if (kRegressions[i].quantity == RegressionQuantity::Peak && kRegressions[i].error.given)
            rows.push_back(i);
    return rows;
}

std::vector<std::size_t> UndrawnPeakRegressions() {
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < kRegressionCount; ++i)
        if (kRegressions[i].quantity == RegressionQuantity::Peak && !kRegressions[i].error.given)
            rows.push_back(i);
    return rows;
}

double DrawnRegressionValue(std::size_t row, double estimate, double u, std::size_t n) {
    const PredictionError& error = kRegressions[row].error;
    // Half of twoSe is the standard deviation. With a meanError of 0, a twoSe of 0.6 and a normal
    // quantile of 1, d is 0.3 and the estimate is about doubled.
    const double d = -error.meanError + error.twoSe / 2 * NormalQuantile(OpenUnit(u, n));
    constexpr double kLn10 = 2.30258509299404568402;
    return estimate * PortableExp(d * kLn10);
}

namespace {

// Each drawn regression's values, their range and the samples against it.
void DrawRegressionErrors(UncertaintyResult& r) {
    const std::size_t n = r.samples.size();
    for (const std::size_t row : DrawnRegressions()) {
        RegressionDraw draw;
        draw.row = row;
        draw.drawn.assign(n, std::numeric_limits<double>::quiet_NaN());
        // The column is drawn for all n samples, including those without a result, so that u[i]
        // belongs to sample i whatever the other runs gave.
        const std::vector<double> u = LatinColumn(n, r.request.seed, kCaseValues + row);
        std::vector<double> sorted;
        for (std::size_t i = 0; i < n; ++i) {
            const BreachOutcome& o = r.results[i].outcome;
            if (o.status != BreachStatus::Computed) continue;
            const RegressionFigures g = CompareWithRegressions(
                r.samples[i].values, BreachEnd{o.QBmax, o.BB, o.endApex, o.peakInflow});
            draw.drawn[i] = DrawnRegressionValue(row, g.estimates[row], u[i], n);
            sorted.push_back(draw.drawn[i]);
            if (r.results[i].compared > draw.drawn[i]) ++draw.aboveOwn;
        }
        if (!sorted.empty()) {
            std::sort(sorted.begin(), sorted.end());
            draw.low = Percentile(sorted, 0.025);
            draw.high = Percentile(sorted, 0.975);
            // A second pass, because the range is known only after all values are drawn and
            // sorted. PositionInBand's result serves as the index into the three counts.
            for (std::size_t i = 0; i < n; ++i)
                if (r.results[i].outcome.status == BreachStatus::Computed)
                    ++draw.byPosition[static_cast<std::size_t>(
                        PositionInBand(r.results[i].compared, draw.low, draw.high))];
        }
        r.draws.push_back(std::move(draw));
    }
}

}  // namespace

UncertaintyResult RunUncertainty(const BreachCase& base, const UncertaintyRequest& request,
                                 const ParallelRun& parallel) {
    UncertaintyResult r;
    r.request = request;
    r.base = base;
    r.samples = DrawSamples(base, request.spreads, request.samples, request.seed);
    std::vector<BreachCase> cases(r.samples.size());
    for (std::size_t i = 0; i < cases.size(); ++i) cases[i] = r.samples[i].values;
    const std::vector<BreachOutcome> outcomes = ComputeCases(cases, parallel);
    // The case itself apart, as its single run gives it (on the scalar
    // kernel), and uncounted, so that what `parallel` counts are the samples.
    ParallelRun single = parallel;
    single.jobs = 1;
    single.kernel = LaneKernel::Scalar;
    single.finished = nullptr;
    r.baseResult = JudgeSample(base, ComputeCases({base}, single).front());

    std::vector<double> QBmax, BB, peakTime;
    r.results.resize(outcomes.size());
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const Sample& sample = r.samples[i];
        if (sample.outsideRange != 0) ++r.outsideRange;
        // Bit k stands for the quantity k. A sample with bits 0 and 2 set adds one to
        // outsideRange, but one each to outsideBy[0] and outsideBy[2], so the counts by quantity
        // may add up to more than the samples.
        for (std::size_t k = 0; k < kCaseValues; ++k)
            if ((sample.outsideRange >> k) & 1u) ++r.outsideBy[k];
        const SampleResult& s = r.results[i] = JudgeSample(sample.values, outcomes[i]);
        const BreachOutcome& o = s.outcome;
        if (o.status != BreachStatus::Computed) {
            ++r.withoutResult[static_cast<std::size_t>(o.status)];
            continue;
        }
        ++r.computed;
        ++r.byPosition[static_cast<std::size_t>(s.position)];
        QBmax.push_back(o.QBmax);
        BB.push_back(o.BB);
        peakTime.push_back(static_cast<double>(o.peakStep) * kBreachStep);
    }
    // Percentile needs at least one value: the size less one would wrap around for an empty list.
    if (r.computed > 0) {
        r.QBmax = PercentilesOf(std::move(QBmax));
        r.BB = PercentilesOf(std::move(BB));
        r.peakTime = PercentilesOf(std::move(peakTime));
    }
    if (request.regressionErrors) DrawRegressionErrors(r);
    return r;
}
