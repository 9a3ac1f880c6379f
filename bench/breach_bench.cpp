// Time of one breach simulation per case and per step. Also checks the step
// count of the largest case of the application range, which is too slow
// for the test suite.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "hydrograph/hydrograph.h"
#include "writers/hydrograph_table.h"
#include "model/breach_model.h"

namespace {

// Time per step, shown as seconds (with an SI prefix) per step.
void PerStep(benchmark::State& state, std::int64_t steps) {
    state.counters["per_step"] = benchmark::Counter(
        static_cast<double>(steps),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The step count must be the worked one, or the timing means nothing.
void ReportSteps(benchmark::State& state, std::int64_t steps, std::int64_t expectedSteps) {
    if (steps != expectedSteps) {
        state.SkipWithError("step count differs from the worked value");
        return;
    }
    state.counters["steps"] = static_cast<double>(steps);
    PerStep(state, steps);
}

void RunCase(benchmark::State& state, const BreachCase& input, std::int64_t expectedSteps) {
    std::int64_t steps = 0;
    for (auto _ : state) {
        const BreachOutcome out =
            SimulateBreachCase(input, BreachRunControl{}, IgnoreBreachStep, IgnoreBreachEnd);
        steps = out.steps;
        benchmark::DoNotOptimize(out.QBmax);
        benchmark::DoNotOptimize(out.BB);
    }
    ReportSteps(state, steps, expectedSteps);
}

// The hydrograph tool's path: the same loop with an observer that sums the
// volumes, tracks the peak and the level, samples the two series of the
// picture and hands table rows at the default spacing to a sink that only
// counts them, to compare per step with RunCase.
class CountingSink : public HydrographTableSink {
public:
    void Start(std::int64_t) override { rows = 0; }
    void Row(const HydrographRow&) override { ++rows; }
    std::int64_t rows = 0;
};

void ObservedCase(benchmark::State& state, const BreachCase& input, std::int64_t expectedSteps) {
    const HydrographInput in{input};
    std::int64_t steps = 0;
    CountingSink sink;
    for (auto _ : state) {
        const HydrographResult r = ComputeHydrograph(in, &sink);
        steps = r.figures.steps;
        benchmark::DoNotOptimize(r.figures.QBmax);
        benchmark::DoNotOptimize(sink.rows);
    }
    ReportSteps(state, steps, expectedSteps);
}

// The table of every step written as CSV into a stream that drops it: the
// cost of the formatting per row, on top of ObservedCase.
class DiscardingCsv : public HydrographCsvWriter {
public:
    DiscardingCsv() : HydrographCsvWriter(NumberFormat::Point), out_(nullptr) {}

protected:
    std::ostream& Begin() override { return out_; }

private:
    std::ostream out_;  // no buffer: every write is dropped
};

void EveryStepAsCsv(benchmark::State& state, const BreachCase& input,
                    std::int64_t expectedSteps) {
    const HydrographInput in{input, 0.01};
    std::int64_t steps = 0;
    for (auto _ : state) {
        DiscardingCsv csv;
        const HydrographResult r = ComputeHydrograph(in, &csv);
        steps = r.figures.steps;
        benchmark::DoNotOptimize(r.tableRows);
    }
    ReportSteps(state, steps, expectedSteps);
}

void ComputeBreachCall(benchmark::State& state) {
    for (auto _ : state) {
        double QBmax;
        double BB;
        ComputeBreach(QBmax, BB, 10000, 5, 3, 2, 0);
        benchmark::DoNotOptimize(QBmax);
        benchmark::DoNotOptimize(BB);
    }
}

// The floor for one step: the seven general power evaluations of a
// trapezoidal step, on arguments that change like the simulation's do.
void PowerCallsOfOneStep(benchmark::State& state) {
    const std::int64_t n = 1000000;
    for (auto _ : state) {
        double x = 1.5;
        double sum = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            sum += std::pow(x, 0.5) + std::pow(x, 1.3333333333333333) + std::pow(x, 1.5) +
                   std::pow(x + 1, 0.5) + std::pow(x, -0.116) + std::pow(x + 2, -0.5) +
                   std::pow(x + 3, 1.5);
            x += 1e-7;
        }
        benchmark::DoNotOptimize(sum);
    }
    PerStep(state, n);
}

// The same seven powers with the step's dependencies: within a step S, then
// R^(4/3), then F^1.5 follow each other, and every step needs the last one.
void ChainedPowerCallsOfOneStep(benchmark::State& state) {
    const std::int64_t n = 1000000;
    for (auto _ : state) {
        double x = 1.5;
        for (std::int64_t i = 0; i < n; ++i) {
            const double s = std::pow(x, 0.5) + 2;
            const double f = std::pow(std::pow(s, 1.3333333333333333) * 1e-3 + 1, 1.5);
            const double side = std::pow(s, -0.116) + std::pow(s + 1, 0.5) + std::pow(s + 2, -0.5) +
                                std::pow(s + 3, 1.5);
            x = x + (f - 1) * 1e-9 + side * 1e-18;
        }
        benchmark::DoNotOptimize(x);
    }
    PerStep(state, n);
}

}  // namespace

BENCHMARK(ChainedPowerCallsOfOneStep)->Unit(benchmark::kMillisecond);
BENCHMARK(PowerCallsOfOneStep)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunCase, w10000_5_3_2_0, BreachCase{10000, 5, 3, 2, 0}, 132502)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunCase, w10000_5_3_2_10, BreachCase{10000, 5, 3, 2, 10}, 278487)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunCase, w500_1_05_1_0, BreachCase{500, 1, 0.5, 1, 0}, 53328)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunCase, w20000_4_2_2_0, BreachCase{20000, 4, 2, 2, 0}, 273084)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunCase, w200000_10_12_4_25, BreachCase{200000, 10, 12, 4, 25}, 2497271)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunCase, w500_5_05_1_5, BreachCase{500, 5, 0.5, 1, 5}, 9953)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunCase, largest_200000_1_12_4_25, BreachCase{200000, 1, 12, 4, 25}, 16270734)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(ComputeBreachCall)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ObservedCase, w10000_5_3_2_0, BreachCase{10000, 5, 3, 2, 0}, 132502)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ObservedCase, w200000_10_12_4_25, BreachCase{200000, 10, 12, 4, 25}, 2497271)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EveryStepAsCsv, w10000_5_3_2_0, BreachCase{10000, 5, 3, 2, 0}, 132502)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
