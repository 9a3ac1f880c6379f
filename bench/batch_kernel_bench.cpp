// The lockstep batch kernel against the cases run one after the other, on
// the same cases in the same run, for 1 to 8 slots. Run it pinned to one
// core (taskset -c N), as the ratio is what counts:
//   plain_ns_per_step     a plain transcription of the step loop, case after case
//   single_ns_per_step    SimulateBreachCase case after case (the calculator's path)
//   kernel_ns_per_step    ComputeBreachBatch with `slots` cases in lockstep
//   ratio                 kernel time / plain time (median of the iterations)
// Every iteration also checks that the kernel's results are those of the
// single-case loop, bit for bit.
//
// LanesAgainstSingle: the lane kernels of the many-run paths against the
// single-case loop, each iteration all of them one after the other on the
// same cases (set 2: 200 samples around the README's Monte Carlo case):
//   single_ns_per_step, scalar_ns_per_step (ComputeBreachBatch),
//   avx2_ns_per_step, avx512_ns_per_step (0 where the kernel cannot run)
//   <kernel>_ratio        kernel time / single-case time (median)
// and checks that their step counts are the single-case loop's and QBmax
// and BB within 1e-12 relative.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "model/breach_lanes.h"
#include "model/breach_model.h"

namespace {

// The step loop as the formulas read, without the step bound and the
// checks: the yardstick that the kernel must beat. Kept apart from the
// model on purpose; its results must equal the model's bit for bit.
double PlainBreach(double Vw, double HD, double BK, double mD, double Qin, std::int64_t& steps) {
    const BreachCalibration cal = CalibrateBreach(Vw, HD, BK);
    const double K = cal.K, m = cal.m, alpha = cal.alpha, q = Qin / 100;
    const double sb = std::sin(0.34906585), cb = std::cos(0.34906585), tb = std::tan(0.34906585);
    double t = 0, h = HD, z = HD * 0.99, Qprev = 0, E = 1, QBmax = 0;
    bool peak = false;
    steps = 0;
    while (E > 0.1 || !peak) {
        const double Qi = t >= 100 ? Qin : t * q;
        const double S = std::pow(9 * std::pow(z, 2.0) + 4 * std::pow(h, 2.0) - 8 * z * h, 0.5) +
                         (2 * h + 3 * z);
        double zNew, hNew, Q;
        if (!(z < 0)) {
            const double d = h - z, hb = HD - z;
            const double T = (3924 * d * sb) * (3.9240000000000004 * d);
            const double R = sb * (0.4 * d);
            const double F =
                std::pow(T / (std::pow(28.0, 2.0) * std::pow(R, 1.3333333333333333)), 1.5);
            zNew = z + ((0.4 * S) / cb) * K * F / (-2 * hb * tb) / (BK + mD * hb) * 0.01;
            const double Qd = std::pow(d, 2.5) * (std::pow(0.8, 2.5) * std::pow(4.905, 0.5)) * tb;
            hNew = h + std::pow(h, 1 - m) * ((Qi - Qd) * 0.01) / (alpha * m);
            Q = std::pow(0.8 * d, 2.5) * std::pow(4.905, 0.5) * tb;
        } else {
            const double hc = 0.2 * S, y = hc - 2 * z, e = hc - z, A = hc * y;
            const double R = A / (2 * (hc / sb - z));
            const double T = (9.81 * y / (2 * e) / 5 * S) * (9810 * R);
            const double F =
                std::pow(T / (std::pow(28.0, 2.0) * std::pow(R, 1.3333333333333333)), 1.5);
            zNew = z + ((0.4 * S) / cb) * K * F / (-2 * HD * tb) / (BK + mD * HD) * 0.01;
            const double Ad = (y / 5) * S;
            const double Qd = std::pow(4.905 * Ad / e, 0.5) * Ad * tb;
            hNew = h + (std::pow(h, 1 - m) * (Qi - Qd) / (alpha * m)) * 0.01;
            Q = std::pow(e, -0.5) * (std::pow(4.905, 0.5) * std::pow(A, 1.5)) * tb;
        }
        if (QBmax < Q) QBmax = Q;
        t = t + 0.01;
        E = std::fabs(Q - Qi);
        if (Qprev > Q) peak = true;
        h = hNew;
        z = zNew;
        Qprev = Q;
        ++steps;
    }
    return QBmax;
}

// 24 cases spread over the application range, 31 thousand to 1.7 million
// steps, 11.5 million in all.
std::vector<BreachCase> TypicalCases() {
    const double volumes[] = {1000, 5000, 20000, 50000, 100000, 200000};
    const double heights[] = {2, 4, 6, 8};
    const double crests[] = {1, 3, 6, 10};
    const double slopes[] = {1.5, 2, 3, 2.5};
    const double inflows[] = {0, 2, 5, 10, 1, 0};
    std::vector<BreachCase> cases;
    for (const double Vw : volumes) {
        for (const double HD : heights) {
            const std::size_t k = cases.size();
            cases.push_back({Vw, HD, crests[k % 4], slopes[(k / 4) % 4], inflows[k % 6]});
        }
    }
    return cases;
}

// 48 random cases of the application range with 100 to 400 thousand steps
// each, from a fixed seed.
std::vector<BreachCase> MediumCases() {
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<BreachCase> cases;
    while (cases.size() < 48) {
        const BreachCase c{500 * std::pow(400.0, unit(random)), 1 + 9 * unit(random),
                           0.5 + 11.5 * unit(random), 1 + 3 * unit(random), 25 * unit(random)};
        std::int64_t steps;
        PlainBreach(c.Vw, c.HD, c.BK, c.mD, c.Qin, steps);
        if (steps >= 100000 && steps <= 400000) cases.push_back(c);
    }
    return cases;
}

// 200 samples around 10000 5 3 2 10, the README's Monte Carlo case, with
// Vw within 20 %, HD within 0.2 m and Qin within 30 %, from a fixed seed.
std::vector<BreachCase> MonteCarloCases() {
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<BreachCase> cases;
    while (cases.size() < 200) {
        cases.push_back({10000 * (1 + 0.2 * unit(random)), 5 + 0.2 * unit(random), 3, 2,
                         10 * (1 + 0.3 * unit(random))});
    }
    return cases;
}

const std::vector<BreachCase>& CaseSet(int which) {
    static const std::vector<BreachCase> typical = TypicalCases();
    static const std::vector<BreachCase> medium = MediumCases();
    static const std::vector<BreachCase> monteCarlo = MonteCarloCases();
    return which == 0 ? typical : which == 1 ? medium : monteCarlo;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

double Seconds(std::chrono::steady_clock::time_point from,
               std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// range(0): case set (0: 24 typical, 1: 48 medium); range(1): slots.
void KernelAgainstSequential(benchmark::State& state) {
    const std::vector<BreachCase>& cases = CaseSet(static_cast<int>(state.range(0)));
    BreachRunControl control;
    control.slots = static_cast<int>(state.range(1));

    std::vector<double> plain(cases.size());
    std::vector<BreachOutcome> single(cases.size());
    std::vector<double> plainTimes, singleTimes, kernelTimes, ratios;
    std::int64_t totalSteps = 0;
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point t0 = Clock::now();
        totalSteps = 0;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            const BreachCase& c = cases[i];
            std::int64_t steps;
            plain[i] = PlainBreach(c.Vw, c.HD, c.BK, c.mD, c.Qin, steps);
            totalSteps += steps;
        }
        const Clock::time_point t1 = Clock::now();
        for (std::size_t i = 0; i < cases.size(); ++i) single[i] = ComputeBreachCase(cases[i], {});
        const Clock::time_point t2 = Clock::now();
        const std::vector<BreachOutcome> kernel = ComputeBreachBatch(cases, control);
        const Clock::time_point t3 = Clock::now();

        plainTimes.push_back(Seconds(t0, t1));
        singleTimes.push_back(Seconds(t1, t2));
        kernelTimes.push_back(Seconds(t2, t3));
        ratios.push_back(kernelTimes.back() / plainTimes.back());
        state.SetIterationTime(kernelTimes.back());

        for (std::size_t i = 0; i < cases.size(); ++i) {
            const BreachOutcome& a = single[i];
            const BreachOutcome& b = kernel[i];
            if (!SameBits(plain[i], a.QBmax) || !SameBits(a.QBmax, b.QBmax) ||
                !SameBits(a.BB, b.BB) || a.steps != b.steps ||
                a.stepsBeforeTrapezoidal != b.stepsBeforeTrapezoidal || a.status != b.status) {
                state.SkipWithError(
                    "results differ between the plain loop, the single-case loop and the kernel");
                return;
            }
        }
    }
    const double perStep = 1e9 / static_cast<double>(totalSteps);
    state.counters["plain_ns_per_step"] = Median(plainTimes) * perStep;
    state.counters["single_ns_per_step"] = Median(singleTimes) * perStep;
    state.counters["kernel_ns_per_step"] = Median(kernelTimes) * perStep;
    state.counters["ratio"] = Median(ratios);
    state.counters["single_ratio"] = Median(singleTimes) / Median(plainTimes);
}

void Arguments(benchmark::internal::Benchmark* b) {
    for (int set = 0; set < 2; ++set) {
        for (int slots : {1, 2, 3, 4, 6, 8}) b->Args({set, slots});
    }
}

bool Near(double a, double b) {
    return std::fabs(a - b) <= 1e-12 * std::fabs(a) || (std::isnan(a) && std::isnan(b));
}

// range(0): case set.
void LanesAgainstSingle(benchmark::State& state) {
    const std::vector<BreachCase>& cases = CaseSet(static_cast<int>(state.range(0)));
    const LaneKernel kernels[] = {LaneKernel::Scalar, LaneKernel::Avx2, LaneKernel::Avx512};
    std::vector<double> singleTimes, times[3];
    std::int64_t totalSteps = 0;
    std::vector<BreachOutcome> single(cases.size());
    for (auto _ : state) {
        using Clock = std::chrono::steady_clock;
        Clock::time_point t0 = Clock::now();
        for (std::size_t i = 0; i < cases.size(); ++i) single[i] = ComputeBreachCase(cases[i], {});
        singleTimes.push_back(Seconds(t0, Clock::now()));
        totalSteps = 0;
        for (const BreachOutcome& o : single) totalSteps += o.steps;
        for (int k = 0; k < 3; ++k) {
            if (!LaneKernelRuns(kernels[k])) continue;
            t0 = Clock::now();
            const std::vector<BreachOutcome> lanes = ComputeBreachLanes(cases, {}, kernels[k]);
            times[k].push_back(Seconds(t0, Clock::now()));
            for (std::size_t i = 0; i < cases.size(); ++i) {
                const BreachOutcome& a = single[i];
                const BreachOutcome& b = lanes[i];
                if (a.steps != b.steps || a.status != b.status || !Near(a.QBmax, b.QBmax) ||
                    !Near(a.BB, b.BB)) {
                    state.SkipWithError("a lane kernel differs from the single-case loop");
                    return;
                }
            }
        }
        state.SetIterationTime(singleTimes.back());
    }
    const double perStep = 1e9 / static_cast<double>(totalSteps);
    state.counters["single_ns_per_step"] = Median(singleTimes) * perStep;
    for (int k = 0; k < 3; ++k) {
        const std::string name = LaneKernelName(kernels[k]);
        const bool ran = !times[k].empty();
        state.counters[name + "_ns_per_step"] = ran ? Median(times[k]) * perStep : 0;
        state.counters[name + "_ratio"] = ran ? Median(times[k]) / Median(singleTimes) : 0;
    }
}

}  // namespace

BENCHMARK(LanesAgainstSingle)
    ->ArgNames({"set"})
    ->Arg(2)
    ->Arg(1)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(KernelAgainstSequential)
    ->ArgNames({"set", "slots"})
    ->Apply(Arguments)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
