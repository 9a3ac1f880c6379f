// The Monte Carlo run of --unsicherheit: 1,000 samples of 10000 5 3 2 0
// under "Vw=20% HD=0.2 BK=0.5 mD=10% Qin=30%", as RunUncertainty computes
// them for the tool, against the same cases one after another through
// SimulateBreachCase. Each iteration times all three on the same samples:
//   single_s          the 1,000 cases through SimulateBreachCase, one thread
//   jobs1_s           RunUncertainty on one worker (the batch kernel)
//   jobs8_s           RunUncertainty on eight workers
//   kernel_ratio      jobs1_s / single_s
//   threads_ratio     jobs8_s / jobs1_s
// Run with --benchmark_repetitions=5 for the median of five; every
// iteration also checks that the samples' results are those of
// SimulateBreachCase, bit for bit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "ensemble/sampling.h"
#include "ensemble/uncertainty.h"
#include "model/breach_model.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void BM_Uncertainty1000(benchmark::State& state) {
    const BreachCase base{10000, 5, 3, 2, 0};
    UncertaintyRequest request;
    if (!ParseSpreads("Vw=20% HD=0.2 BK=0.5 mD=10% Qin=30%", request.spreads).empty()) {
        state.SkipWithError("spread not read");
        return;
    }
    request.samples = 1000;
    const std::vector<Sample> samples =
        DrawSamples(base, request.spreads, request.samples, request.seed);
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        std::vector<BreachOutcome> single;
        single.reserve(samples.size());
        for (const Sample& s : samples)
            single.push_back(SimulateBreachCase(s.values, BreachRunControl(), IgnoreBreachStep,
                                                IgnoreBreachEnd));
        const double singleSeconds = Seconds(start);

        start = Clock::now();
        const UncertaintyResult one = RunUncertainty(base, request, ParallelRun{1, {}});
        const double oneSeconds = Seconds(start);

        start = Clock::now();
        const UncertaintyResult eight = RunUncertainty(base, request, ParallelRun{8, {}});
        const double eightSeconds = Seconds(start);

        for (std::size_t i = 0; i < samples.size(); ++i) {
            const BreachOutcome& a = single[i];
            for (const UncertaintyResult* r : {&one, &eight}) {
                const BreachOutcome& b = r->results[i].outcome;
                if (a.status != b.status || !SameBits(a.QBmax, b.QBmax) || !SameBits(a.BB, b.BB) ||
                    a.peakStep != b.peakStep) {
                    state.SkipWithError("a sample differs from SimulateBreachCase");
                    return;
                }
            }
        }
        state.counters["single_s"] = singleSeconds;
        state.counters["jobs1_s"] = oneSeconds;
        state.counters["jobs8_s"] = eightSeconds;
        state.counters["kernel_ratio"] = oneSeconds / singleSeconds;
        state.counters["threads_ratio"] = eightSeconds / oneSeconds;
    }
}
BENCHMARK(BM_Uncertainty1000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
