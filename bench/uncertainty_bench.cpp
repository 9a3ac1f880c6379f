// The Monte Carlo run of --unsicherheit: 1,000 samples of 10000 5 3 2 0
// under "Vw=20% HD=0.2 BK=0.5 mD=10% Qin=30%", as RunUncertainty computes
// them for the tool, against the same cases one after another through
// SimulateBreachCase, under the scalar kernel (lanes:0) and the fastest
// lane kernel of this processor (lanes:1, labelled with its name). Each
// iteration times all three on the same samples:
//   single_s          the 1,000 cases through SimulateBreachCase, one thread
//   jobs1_s           RunUncertainty on one worker
//   jobs8_s           RunUncertainty on eight workers
//   kernel_ratio      jobs1_s / single_s
//   threads_ratio     jobs8_s / jobs1_s
// Run with --benchmark_repetitions=5 for the median of five; every
// iteration also checks that the samples' results are those of
// SimulateBreachCase, bit for bit under the scalar kernel, within 1e-12
// relative with the same steps under a lane kernel. BM_UncertaintyThreads
// gives the speedup on 12 threads for 1,000 and 10,000 samples.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "ensemble/sampling.h"
#include "ensemble/uncertainty.h"
#include "model/breach_lanes.h"
#include "model/breach_model.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool Near(double a, double b) { return std::fabs(a - b) <= 1e-12 * std::fabs(a); }

bool Request(UncertaintyRequest& request, std::size_t samples) {
    request.samples = samples;
    return ParseSpreads("Vw=20% HD=0.2 BK=0.5 mD=10% Qin=30%", request.spreads).empty();
}

const BreachCase kBase{10000, 5, 3, 2, 0};

// range(0): 0 the scalar kernel, 1 the fastest lane kernel.
void BM_Uncertainty1000(benchmark::State& state) {
    const LaneKernel kernel = state.range(0) == 0 ? LaneKernel::Scalar : FastestLaneKernel();
    state.SetLabel(LaneKernelName(kernel));
    UncertaintyRequest request;
    if (!Request(request, 1000)) {
        state.SkipWithError("spread not read");
        return;
    }
    const std::vector<Sample> samples =
        DrawSamples(kBase, request.spreads, request.samples, request.seed);
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        std::vector<BreachOutcome> single;
        single.reserve(samples.size());
        for (const Sample& s : samples)
            single.push_back(SimulateBreachCase(s.values, BreachRunControl(), IgnoreBreachStep,
                                                IgnoreBreachEnd));
        const double singleSeconds = Seconds(start);

        start = Clock::now();
        const UncertaintyResult one = RunUncertainty(kBase, request, ParallelRun{1, {}, nullptr, kernel});
        const double oneSeconds = Seconds(start);

        start = Clock::now();
        const UncertaintyResult eight = RunUncertainty(kBase, request, ParallelRun{8, {}, nullptr, kernel});
        const double eightSeconds = Seconds(start);

        for (std::size_t i = 0; i < samples.size(); ++i) {
            const BreachOutcome& a = single[i];
            for (const UncertaintyResult* r : {&one, &eight}) {
                const BreachOutcome& b = r->results[i].outcome;
                const bool same = kernel == LaneKernel::Scalar
                                      ? SameBits(a.QBmax, b.QBmax) && SameBits(a.BB, b.BB)
                                      : Near(a.QBmax, b.QBmax) && Near(a.BB, b.BB);
                if (a.status != b.status || !same || a.peakStep != b.peakStep) {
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
BENCHMARK(BM_Uncertainty1000)
    ->ArgName("lanes")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

// How the run scales with the threads: range(0) samples, range(1) threads,
// range(2) as above; speedup = jobs1_s / jobsN_s.
void BM_UncertaintyThreads(benchmark::State& state) {
    const LaneKernel kernel = state.range(2) == 0 ? LaneKernel::Scalar : FastestLaneKernel();
    state.SetLabel(LaneKernelName(kernel));
    UncertaintyRequest request;
    if (!Request(request, static_cast<std::size_t>(state.range(0)))) {
        state.SkipWithError("spread not read");
        return;
    }
    const std::size_t threads = static_cast<std::size_t>(state.range(1));
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        const UncertaintyResult one = RunUncertainty(kBase, request, ParallelRun{1, {}, nullptr, kernel});
        const double oneSeconds = Seconds(start);
        start = Clock::now();
        const UncertaintyResult many =
            RunUncertainty(kBase, request, ParallelRun{threads, {}, nullptr, kernel});
        const double manySeconds = Seconds(start);
        if (!SameBits(one.QBmax.p50, many.QBmax.p50)) {
            state.SkipWithError("the threads changed a result");
            return;
        }
        state.counters["jobs1_s"] = oneSeconds;
        state.counters["jobsN_s"] = manySeconds;
        state.counters["speedup"] = oneSeconds / manySeconds;
    }
}
BENCHMARK(BM_UncertaintyThreads)
    ->ArgNames({"samples", "threads", "lanes"})
    ->Args({1000, 12, 0})
    ->Args({1000, 12, 1})
    ->Args({10000, 12, 1})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
