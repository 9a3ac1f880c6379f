#include "ensemble/uncertainty.h"

#include <algorithm>
#include <cmath>

#include "hydrograph/hydrograph.h"

double Percentile(const std::vector<double>& sorted, double p) {
    const double h = static_cast<double>(sorted.size() - 1) * p;
    const std::size_t below = static_cast<std::size_t>(std::floor(h));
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
    if (outcome.status != BreachStatus::Computed) return s;
    const RegressionFigures g = CompareWithRegressions(
        values, BreachEnd{outcome.QBmax, outcome.BB, outcome.endApex, outcome.peakInflow});
    s.share = g.breachShare;
    s.bandLow = g.bandLow;
    s.bandHigh = g.bandHigh;
    s.position = g.position;
    s.bandPosition = g.bandPosition;
    return s;
}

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
    if (r.computed > 0) {
        r.QBmax = PercentilesOf(std::move(QBmax));
        r.BB = PercentilesOf(std::move(BB));
        r.peakTime = PercentilesOf(std::move(peakTime));
    }
    return r;
}
