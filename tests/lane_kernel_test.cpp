// The lane kernels against the scalar one: every step count and phase as
// the single-case loop's, QBmax, BB and the figures the tool prints within
// 1e-12 relative and as printed; and all lane kernels bit for bit alike,
// whatever a case's neighbours in the lanes, which is what makes the
// results the same on every processor with FMA and every number of threads. Skipped where this build or processor has no lane kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "model/breach_lanes.h"
#include "text/number_text.h"

namespace {

std::uint64_t Bits(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

const LaneKernel kLaneKernels[] = {LaneKernel::Avx2, LaneKernel::Avx512};

std::vector<LaneKernel> RunningLaneKernels() {
    std::vector<LaneKernel> kernels;
    for (const LaneKernel k : kLaneKernels)
        if (LaneKernelRuns(k)) kernels.push_back(k);
    return kernels;
}

#define SKIP_WITHOUT_LANE_KERNEL()                                                          \
    if (RunningLaneKernels().empty())                                                       \
    GTEST_SKIP() << "no lane kernel in this build or on this processor (SLEEF, AVX2 with " \
                    "FMA)"

// The worked cases, cases of both phases' ends, and cases of the
// application range from a fixed seed (the smaller reservoirs keep them
// below half a million steps).
std::vector<BreachCase> TableOfCases() {
    std::vector<BreachCase> cases = {
        {10000, 5, 3, 2, 0},     {10000, 5, 3, 2, 10}, {500, 1, 0.5, 1, 0}, {20000, 4, 2, 2, 0},
        {200000, 10, 12, 4, 25}, {500, 5, 0.5, 1, 5},  {1, 30, 12, 4, 0},   {500, 5, 0.5, 2.5, 0},
    };
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 40; ++i) {
        cases.push_back({500 * std::pow(10.0, unit(random)), 1 + 9 * unit(random),
                         0.5 + 11.5 * unit(random), 1 + 3 * unit(random), 25 * unit(random)});
    }
    return cases;
}

void ExpectNear(double expected, double actual, const char* what) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(actual)) << what;
        return;
    }
    EXPECT_LE(std::fabs(actual - expected), 1e-12 * std::fabs(expected))
        << what << ": " << RoundTripText(expected) << " against " << RoundTripText(actual);
    EXPECT_EQ(FourDigits(expected), FourDigits(actual)) << what;
}

void ExpectSameBits(const BreachOutcome& a, const BreachOutcome& b) {
    EXPECT_EQ(Bits(a.QBmax), Bits(b.QBmax));
    EXPECT_EQ(Bits(a.BB), Bits(b.BB));
    EXPECT_EQ(Bits(a.endApex), Bits(b.endApex));
    EXPECT_EQ(Bits(a.peakInflow), Bits(b.peakInflow));
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.steps, b.steps);
    EXPECT_EQ(a.stepsBeforeTrapezoidal, b.stepsBeforeTrapezoidal);
    EXPECT_EQ(a.peakStep, b.peakStep);
}

TEST(LaneKernel, TheTableOfCasesAsTheScalarKernelWithin1e12AndAsPrinted) {
    SKIP_WITHOUT_LANE_KERNEL();
    const std::vector<BreachCase> cases = TableOfCases();
    const std::vector<BreachOutcome> scalar =
        ComputeBreachLanes(cases, BreachRunControl{}, LaneKernel::Scalar);
    for (const LaneKernel kernel : RunningLaneKernels()) {
        SCOPED_TRACE(LaneKernelName(kernel));
        const std::vector<BreachOutcome> lanes =
            ComputeBreachLanes(cases, BreachRunControl{}, kernel);
        ASSERT_EQ(cases.size(), lanes.size());
        int changed = 0;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "case " << i);
            const BreachOutcome& s = scalar[i];
            const BreachOutcome& v = lanes[i];
            EXPECT_EQ(s.status, v.status);
            EXPECT_EQ(s.steps, v.steps);
            EXPECT_EQ(s.stepsBeforeTrapezoidal, v.stepsBeforeTrapezoidal);
            EXPECT_EQ(s.peakStep, v.peakStep);
            ExpectNear(s.QBmax, v.QBmax, "QBmax");
            ExpectNear(s.BB, v.BB, "BB");
            ExpectNear(s.endApex, v.endApex, "end apex");
            ExpectNear(s.peakInflow, v.peakInflow, "inflow at the peak");
            changed += Bits(s.QBmax) != Bits(v.QBmax) || Bits(s.BB) != Bits(v.BB);
        }
        // SLEEF's pow is not the C library's: some last digits do change.
        EXPECT_GT(changed, 0);
    }
}

TEST(LaneKernel, EveryKernelAndNeighbourhoodGivesTheSameBits) {
    SKIP_WITHOUT_LANE_KERNEL();
    const std::vector<BreachCase> cases = TableOfCases();
    const std::vector<LaneKernel> kernels = RunningLaneKernels();
    const std::vector<BreachOutcome> reference =
        ComputeBreachLanes(cases, BreachRunControl{}, kernels.front());
    for (const LaneKernel kernel : kernels) {
        SCOPED_TRACE(LaneKernelName(kernel));
        // The whole table (full lanes, then idle ones at its end), and each
        // case alone, in 2 and in 3 (two, then one).
        const std::vector<BreachOutcome> all = ComputeBreachLanes(cases, BreachRunControl{}, kernel);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "case " << i);
            ExpectSameBits(reference[i], all[i]);
        }
        for (std::size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(testing::Message() << "case " << i << " alone and in small groups");
            ExpectSameBits(reference[i],
                           ComputeBreachLanes({cases[i]}, BreachRunControl{}, kernel)[0]);
            const std::vector<BreachOutcome> two =
                ComputeBreachLanes({cases[i], cases[8 + i]}, BreachRunControl{}, kernel);
            ExpectSameBits(reference[i], two[0]);
            ExpectSameBits(reference[8 + i], two[1]);
            const std::vector<BreachOutcome> three = ComputeBreachLanes(
                {cases[16 + i], cases[i], cases[24 + i]}, BreachRunControl{}, kernel);
            ExpectSameBits(reference[i], three[1]);
        }
    }
}

// What the scalar kernel does with cases that have no result: invalid
// inputs, a state that turns non-finite, the step bound in both phases.
TEST(LaneKernel, CasesWithoutAResultAsTheScalarKernel) {
    SKIP_WITHOUT_LANE_KERNEL();
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<BreachCase> cases = {
        {500, 5, 0.5, 1, 5},  {0, 5, 3, 2, 0},      {500, 1, 0.5, 1, 0},
        {10000, -5, 3, 2, 0}, {10000, 5, 3, 2, -1}, {1, 30, 12, 4, 0},
        {inf, 5, 3, 2, 0},    {10000, nan, 3, 2, 0}, {1e-300, 1e-300, 1, 1, 1e300},
        {10000, 5, 3, 2, 0},  {500, 5, 0.5, 2.5, 0}, {1e-300, 1e-300, 1, 1, 1e300},
        {0, 0, 0, 0, 0},
    };
    for (const std::int64_t maxSteps : {kMaxBreachSteps, std::int64_t{30000}, std::int64_t{0}}) {
        SCOPED_TRACE(testing::Message() << "step bound " << maxSteps);
        BreachRunControl control;
        control.maxSteps = maxSteps;
        std::vector<BreachOutcome> scalar;
        for (const BreachCase& c : cases)
            scalar.push_back(SimulateBreachCase(c, control, IgnoreBreachStep, IgnoreBreachEnd));
        for (const LaneKernel kernel : RunningLaneKernels()) {
            SCOPED_TRACE(LaneKernelName(kernel));
            std::vector<std::size_t> asked;
            std::vector<int> done(cases.size(), 0);
            std::vector<BreachOutcome> lanes(cases.size());
            ComputeBreachLanes(
                cases.size(),
                [&](std::size_t i) {
                    asked.push_back(i);
                    return cases[i];
                },
                [&](std::size_t i, const BreachOutcome& o) {
                    lanes[i] = o;
                    ++done[i];
                },
                control, kernel);
            for (std::size_t i = 0; i < cases.size(); ++i) {
                SCOPED_TRACE(testing::Message() << "case " << i);
                EXPECT_EQ(i, asked.at(i));
                EXPECT_EQ(1, done[i]);
                EXPECT_EQ(scalar[i].status, lanes[i].status);
                EXPECT_EQ(scalar[i].steps, lanes[i].steps);
                EXPECT_EQ(scalar[i].stepsBeforeTrapezoidal, lanes[i].stepsBeforeTrapezoidal);
                ExpectNear(scalar[i].QBmax, lanes[i].QBmax, "QBmax");
            }
        }
    }
}

TEST(LaneKernel, ProgressCountsTheLongestRunningCase) {
    SKIP_WITHOUT_LANE_KERNEL();
    for (const LaneKernel kernel : RunningLaneKernels()) {
        SCOPED_TRACE(LaneKernelName(kernel));
        std::vector<std::int64_t> calls;
        BreachRunControl control;
        control.progressSteps = 2000;
        control.progress = [&](std::int64_t steps) { calls.push_back(steps); };
        // 9953 steps alone, as the single-case loop calls it.
        ComputeBreachLanes({{500, 5, 0.5, 1, 5}}, control, kernel);
        EXPECT_EQ((std::vector<std::int64_t>{2000, 4000, 6000, 8000}), calls);
        // Beside one of 2 steps and one of 53328, all started at once:
        // the count goes on with the longest.
        calls.clear();
        ComputeBreachLanes({{500, 5, 0.5, 1, 5}, {1, 30, 12, 4, 0}, {500, 1, 0.5, 1, 0}}, control,
                           kernel);
        ASSERT_EQ(53328u / 2000, calls.size());
        EXPECT_EQ(2000, calls[0]);
        EXPECT_EQ(52000, calls.back());
    }
}

TEST(LaneKernel, TheFastestRunsAndTheScalarOneAlways) {
    EXPECT_TRUE(LaneKernelRuns(LaneKernel::Scalar));
    EXPECT_TRUE(LaneKernelRuns(FastestLaneKernel()));
    if (LaneKernelRuns(LaneKernel::Avx512)) {
        EXPECT_TRUE(LaneKernelRuns(LaneKernel::Avx2));
        EXPECT_EQ(LaneKernel::Avx512, FastestLaneKernel());
    }
    // A kernel that does not run gives way to the scalar one.
    const std::vector<BreachCase> one = {{500, 5, 0.5, 1, 5}};
    for (const LaneKernel kernel : kLaneKernels) {
        if (LaneKernelRuns(kernel)) continue;
        const BreachOutcome o = ComputeBreachLanes(one, BreachRunControl{}, kernel)[0];
        const BreachOutcome s = ComputeBreachCase(one[0], BreachRunControl{});
        ExpectSameBits(s, o);
    }
}

}  // namespace
