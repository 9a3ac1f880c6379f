// The lockstep batch kernel against the single-case loop: every outcome bit
// for bit, whatever the case's neighbours, the number of slots and the
// order in which the cases finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "model/breach_model.h"

namespace {

std::uint64_t Bits(double x) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

BreachOutcome SingleCase(const BreachCase& c, std::int64_t maxSteps) {
    BreachRunControl control;
    control.maxSteps = maxSteps;
    return SimulateBreachCase(c, control, IgnoreBreachStep, IgnoreBreachEnd);
}

// Compares bits, so that NaN equals NaN and 0 differs from -0.
void ExpectSameOutcome(const BreachOutcome& expected, const BreachOutcome& actual) {
    EXPECT_EQ(Bits(expected.QBmax), Bits(actual.QBmax)) << expected.QBmax << " " << actual.QBmax;
    EXPECT_EQ(Bits(expected.BB), Bits(actual.BB)) << expected.BB << " " << actual.BB;
    EXPECT_EQ(expected.status, actual.status);
    EXPECT_EQ(expected.steps, actual.steps);
    EXPECT_EQ(expected.stepsBeforeTrapezoidal, actual.stepsBeforeTrapezoidal);
    EXPECT_EQ(expected.peakStep, actual.peakStep);
    EXPECT_EQ(Bits(expected.peakInflow), Bits(actual.peakInflow));
    EXPECT_EQ(Bits(expected.endApex), Bits(actual.endApex));
}

const BreachCase kWorked[] = {
    {10000, 5, 3, 2, 0},     {10000, 5, 3, 2, 10}, {500, 1, 0.5, 1, 0}, {20000, 4, 2, 2, 0},
    {200000, 10, 12, 4, 25}, {500, 5, 0.5, 1, 5},  {1, 30, 12, 4, 0},   {500, 5, 0.5, 2.5, 0},
};
const BreachCase kLong = {10000, 5, 3, 2, 10};  // 278487 steps
const BreachCase kShort = {500, 5, 0.5, 1, 5};  // 9953 steps
const BreachCase kTwoSteps = {1, 30, 12, 4, 0};
const BreachCase kTriangularEnd = {500, 5, 0.5, 2.5, 0};  // 25866 steps, never trapezoidal
const BreachCase kMiddle = {500, 1, 0.5, 1, 0};           // 53328 steps

std::vector<BreachCase> Repeat(std::size_t n) {
    const BreachCase pool[] = {kShort, kTwoSteps, kTriangularEnd, kMiddle};
    std::vector<BreachCase> cases;
    for (std::size_t i = 0; i < n; ++i) cases.push_back(pool[i % 4]);
    return cases;
}

// Cases of the application range from a fixed seed; the volumes of the
// smaller reservoirs (500 to 5000 m3) keep them below half a million steps.
std::vector<BreachCase> RandomCases(std::size_t n) {
    std::mt19937_64 random(4711);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<BreachCase> cases;
    for (std::size_t i = 0; i < n; ++i) {
        cases.push_back({500 * std::pow(10.0, unit(random)), 1 + 9 * unit(random),
                         0.5 + 11.5 * unit(random), 1 + 3 * unit(random), 25 * unit(random)});
    }
    return cases;
}

// The kernel through its own interface: `asked` gets the indices in the
// order the cases were taken, `done` in the order they finished.
std::vector<BreachOutcome> RunKernel(const std::vector<BreachCase>& cases,
                                     const BreachRunControl& control,
                                     std::vector<std::size_t>& asked,
                                     std::vector<std::size_t>& done) {
    std::vector<BreachOutcome> outcomes(cases.size());
    ComputeBreachBatch(
        cases.size(),
        [&](std::size_t i) {
            asked.push_back(i);
            return cases[i];
        },
        [&](std::size_t i, const BreachOutcome& outcome) {
            outcomes[i] = outcome;
            done.push_back(i);
        },
        control);
    return outcomes;
}

struct CaseSet {
    const char* name;
    std::vector<BreachCase> cases;
    std::vector<int> slots;
    std::int64_t maxSteps;
};

std::vector<CaseSet> CaseSets() {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const int K = kBreachBatchSlots;
    const std::vector<int> all = {1, 2, 3, 4, 5, 6, 7, 8};
    return {
        {"WorkedCases", {std::begin(kWorked), std::end(kWorked)}, {K}, kMaxBreachSteps},
        {"OneCase", {kShort}, all, kMaxBreachSteps},
        {"SlotsLessOne", Repeat(K - 1), {K}, kMaxBreachSteps},
        {"AsManyAsSlots", Repeat(K), {K}, kMaxBreachSteps},
        {"SlotsPlusOne", Repeat(K + 1), {K}, kMaxBreachSteps},
        // The long case keeps its slot while the others pass through theirs.
        {"LongBesideShort",
         {kLong, kShort, kTwoSteps, kShort, kTriangularEnd, kShort, kMiddle, kShort, kTwoSteps,
          kShort},
         {2, K},
         kMaxBreachSteps},
        {"BadAndUncheckedAmongGood",
         {kShort,
          {0, 5, 3, 2, 0},  // zero volume
          kMiddle,
          {10000, -5, 3, 2, 0},  // negative height
          {10000, 5, 0, 2, 0},   // zero crest
          {10000, 5, 3, -2, 0},  // negative slope
          {10000, 5, 3, 2, -1},  // negative inflow
          kTwoSteps,
          {inf, 5, 3, 2, 0},
          {10000, nan, 3, 2, 0},
          {1e-300, 1e-300, 1, 1, 1e300},  // turns non-finite
          {100, 0.5, 0.1, 0.5, 30},       // out of every range, but valid
          {1e-300, 1e-300, 1, 1, 1e300},
          kTriangularEnd,
          {0, 0, 0, 0, 0}},
         all,
         kMaxBreachSteps},
        // The bound strikes cases in both phases next to cases that end.
        {"StepBoundBesideFinished",
         {kMiddle, kShort, {10000, 5, 3, 2, 0}, kTriangularEnd, kTwoSteps, kMiddle},
         all,
         30000},
        {"RandomCases", RandomCases(50), {K}, kMaxBreachSteps},
    };
}

void PrintTo(const CaseSet& set, std::ostream* os) { *os << set.name; }

class BatchAgainstSingleCase : public testing::TestWithParam<CaseSet> {};

TEST_P(BatchAgainstSingleCase, EveryOutcomeBitForBit) {
    const CaseSet& set = GetParam();
    std::vector<BreachOutcome> expected;
    for (const BreachCase& c : set.cases) expected.push_back(SingleCase(c, set.maxSteps));
    for (const int slots : set.slots) {
        SCOPED_TRACE(testing::Message() << slots << " slots");
        BreachRunControl control;
        control.slots = slots;
        control.maxSteps = set.maxSteps;
        std::vector<std::size_t> asked, done;
        const std::vector<BreachOutcome> outcomes = RunKernel(set.cases, control, asked, done);
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "case " << i);
            ExpectSameOutcome(expected[i], outcomes[i]);
        }
        // Each case is taken once, in order, and reported done once.
        std::vector<std::size_t> each(set.cases.size());
        for (std::size_t i = 0; i < each.size(); ++i) each[i] = i;
        EXPECT_EQ(each, asked);
        std::sort(done.begin(), done.end());
        EXPECT_EQ(each, done);
        // The list form gives the same.
        const std::vector<BreachOutcome> listed = ComputeBreachBatch(set.cases, control);
        ASSERT_EQ(outcomes.size(), listed.size());
        for (std::size_t i = 0; i < listed.size(); ++i) ExpectSameOutcome(outcomes[i], listed[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(CaseSets, BatchAgainstSingleCase, testing::ValuesIn(CaseSets()),
                         [](const testing::TestParamInfo<CaseSet>& info) {
                             return std::string(info.param.name);
                         });

TEST(ComputeBreachBatch, CasesFinishOutOfOrderAndTheOutcomesStayInPlace) {
    std::vector<std::size_t> asked, done;
    BreachRunControl control;
    control.slots = 2;
    const std::vector<BreachOutcome> outcomes =
        RunKernel({kMiddle, kTwoSteps, kShort, {0, 1, 1, 1, 1}, kTwoSteps}, control, asked, done);
    // Slot 1 takes cases 1, 2, 3 (at once, invalid) and 4 while case 0 runs.
    EXPECT_EQ((std::vector<std::size_t>{1, 2, 3, 4, 0}), done);
    EXPECT_EQ(53328, outcomes[0].steps);
    EXPECT_EQ(2, outcomes[1].steps);
    EXPECT_EQ(9953, outcomes[2].steps);
    EXPECT_EQ(BreachStatus::InvalidInputs, outcomes[3].status);
    EXPECT_EQ(2, outcomes[4].steps);
}

TEST(ComputeBreachBatch, ProgressCountsTheLongestRunningCase) {
    // One case: the same calls as the single-case loop.
    std::vector<std::int64_t> single;
    BreachRunControl control;
    control.progressSteps = 2000;
    control.progress = [&](std::int64_t steps) { single.push_back(steps); };
    SimulateBreachCase(kShort, control, IgnoreBreachStep, IgnoreBreachEnd);
    EXPECT_EQ((std::vector<std::int64_t>{2000, 4000, 6000, 8000}), single);

    std::vector<std::int64_t> batch;
    control.progress = [&](std::int64_t steps) { batch.push_back(steps); };
    ComputeBreachBatch({kShort}, control);
    EXPECT_EQ(single, batch);

    // Two cases: the count is that of the case that started first, and it
    // goes on with the other one when that has finished.
    batch.clear();
    control.slots = 2;
    ComputeBreachBatch({kShort, kTwoSteps, kMiddle}, control);
    ASSERT_EQ(53328u / 2000, batch.size());
    EXPECT_EQ(2000, batch[0]);
    EXPECT_EQ(8000, batch[3]);       // case 0, before it ends at 9953
    EXPECT_EQ(10000 - 2, batch[4]);  // case 2, started after step 2
    EXPECT_EQ(52000 - 2, batch.back());
}

}  // namespace
