/*
 * Holds the dam-breach model to worked figures, from its calibration constants through single time
 * steps to the outcome of whole runs. Reference figures go through one helper that compares ten
 * significant digits, while results that two routes must share are compared exactly. A run calls a
 * step observer with the time, inflow, outflow, water level and breach apex of a step, and after
 * the last step an end observer; the tests record these calls and set them against the returned
 * outcome. The last tests cover inputs without a result, where the figures are NaN and a status
 * tells the reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "model/breach_model.h"

namespace {

// Agreement to ten significant digits.
void ExpectTenDigits(double expected, double actual, const char* what) {
    // No relative bound is possible around zero, so it must be met exactly. This happens for BB
    // when the breach never reaches the base.
    if (expected == 0) {
        EXPECT_EQ(0.0, actual) << what;
        return;
    }
    // Rounding to ten digits shifts a number by at most 5e-10 of itself, so the bound admits the
    // rounding of the table and little more; for 35.58292126 it is about 1.8e-8. A NaN fails, as
    // it compares false.
    EXPECT_LE(std::fabs(actual - expected), std::fabs(expected) * 5e-10)
        << what << ": expected " << expected << ", got " << actual;
}

struct CalibrationCase {
    double Vw, HD, BK;
    double c, f, K, m, alpha;
};

TEST(CalibrateBreach, WorkedValues) {
    // Some figures can be followed by hand. The crest factor f falls by 0.03125 per metre above a
    // BK of 2: 3 m gives 0.96875 and 5 m gives 0.90625, until 0.75 at 10 m. In the last row HD = 6
    // lies midway between the 0.055 of 4 m and the 0.042 of 8 m, so c is 0.0485; m is at its cap
    // of 2 and alpha is 1000 / 6² = 27.78.
    const CalibrationCase cases[] = {
        {50000, 5, 3, 0.1035146237, 0.96875, 7.37361563e-05, 1.116463963, 8290.776033},
        {1000, 1.5, 2, 0.05, 1, 3.676521214e-05, 1.133395076, 631.5664248},
        {10000, 3, 5, 0.08174159386, 0.90625, 5.447010258e-05, 1.120723234, 2919.302669},
        {500000, 12, 3, 0.19, 0.96875, 0.0001353419372, 1.110701563, 31646.21016},
        {1000, 6, 12, 0.0485, 0.75, 2.674669183e-05, 2, 27.77777778},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Vw << " " << k.HD << " " << k.BK);
        const BreachCalibration cal = CalibrateBreach(k.Vw, k.HD, k.BK);
        ExpectTenDigits(k.c, cal.c, "c");
        ExpectTenDigits(k.f, cal.f, "f");
        ExpectTenDigits(k.K, cal.K, "K");
        ExpectTenDigits(k.m, cal.m, "m");
        ExpectTenDigits(k.alpha, cal.alpha, "alpha");
    }
}

TEST(CalibrateBreach, BreakpointsBelongToTheirRows) {
    // Volume breakpoints take the lower range; HD = 2 takes c2 exactly.
    EXPECT_EQ(0.05, CalibrateBreach(2000, 2, 1).c);
    EXPECT_EQ(0.055, CalibrateBreach(2000, 4, 1).c);
    EXPECT_EQ(0.042, CalibrateBreach(2000, 8, 1).c);
    EXPECT_DOUBLE_EQ(0.115, CalibrateBreach(20000, 2, 1).c);
    // At 20000 a height of 9 still gives the 0.042 found at 2000 for 8, whereas 150000 below gives
    // 0.19.
    EXPECT_EQ(0.042, CalibrateBreach(20000, 9, 1).c);
    EXPECT_DOUBLE_EQ(0.06, CalibrateBreach(150000, 1, 1).c);
    EXPECT_DOUBLE_EQ(0.19, CalibrateBreach(150000, 9, 1).c);
    // c4 jumps just above 2000 m3; c2 does not.
    EXPECT_NEAR(0.05655, CalibrateBreach(2000.001, 4, 1).c, 1e-5);
    // The tolerance is tight on purpose: a jump like that of c4, from 0.055 to about 0.0566, would
    // fail it.
    EXPECT_NEAR(0.05, CalibrateBreach(2000.001, 2, 1).c, 1e-8);
    // Crest factor: BK = 10 and 12 both 0.75, BK = 2 still 1.
    EXPECT_EQ(1.0, CalibrateBreach(1000, 1, 2).f);
    EXPECT_EQ(0.75, CalibrateBreach(1000, 1, 10).f);
    EXPECT_EQ(0.75, CalibrateBreach(1000, 1, 12).f);
    // The shape exponent at a support height is that support value, at and
    // above 10 m the last one.
    EXPECT_EQ(CalibrateBreach(50000, 10, 1).m, CalibrateBreach(50000, 30, 1).m);
    // Below the lowest support height the exponent stays constant too, so 0.1 m gives the same as
    // 0.5 m.
    EXPECT_EQ(CalibrateBreach(50000, 0.5, 1).m, CalibrateBreach(50000, 0.1, 1).m);
    // The cap: small reservoir behind a high dam.
    EXPECT_EQ(2.0, CalibrateBreach(1000, 6, 12).m);
    // The same dam with a larger volume stays under the cap, so the 2.0 above depends on the
    // volume as well.
    EXPECT_LT(CalibrateBreach(2200, 6, 12).m, 2.0);
}

struct SimulationCase {
    double Vw, HD, BK, mD, Qin;
    double QBmax, BB;
    // The second count equals the first if the breach never reaches the base, as in the last two
    // rows of the table below, where BB is 0 as well.
    std::int64_t steps, stepsBeforeTrapezoidal;
};

TEST(SimulateBreachCase, WorkedCases) {
    const SimulationCase cases[] = {
        {10000, 5, 3, 2, 0, 35.58292126, 3.865235579, 132502, 6045},
        {10000, 5, 3, 2, 10, 41.93594342, 7.124694047, 278487, 5985},
        {500, 1, 0.5, 1, 0, 2.532325017, 3.514005387, 53328, 1037},
        {20000, 4, 2, 2, 0, 49.43768251, 8.381831128, 273084, 3287},
        {200000, 10, 12, 4, 25, 281.8385498, 17.7157771, 2497271, 11945},
        {500, 5, 0.5, 1, 5, 10.5795422, 0.7234728347, 9953, 4071},
        // Outflow falls from the first to the second step: two steps.
        {1, 30, 12, 4, 0, 0.0227464422, 0, 2, 2},
        // The reservoir empties before the breach reaches the base.
        {500, 5, 0.5, 2.5, 0, 5.847986721, 0, 25866, 25866},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.Vw << " " << k.HD << " " << k.BK << " " << k.mD << " " << k.Qin);
        const BreachOutcome out = SimulateBreachCase(BreachCase{k.Vw, k.HD, k.BK, k.mD, k.Qin},
                                                     BreachRunControl{}, IgnoreBreachStep,
                                                     IgnoreBreachEnd);
        const double QBmax = out.QBmax;
        const double BB = out.BB;
        ExpectTenDigits(k.QBmax, QBmax, "QBmax");
        ExpectTenDigits(k.BB, BB, "BB");
        EXPECT_EQ(k.steps, out.steps);
        EXPECT_EQ(k.stepsBeforeTrapezoidal, out.stepsBeforeTrapezoidal);

        // The short form returns the two figures through its first two arguments. It must give
        // exactly the same bits as the observed run, hence no tolerance.
        double q2 = 0;
        double b2 = 0;
        ComputeBreach(q2, b2, k.Vw, k.HD, k.BK, k.mD, k.Qin);
        EXPECT_EQ(QBmax, q2);
        EXPECT_EQ(BB, b2);
    }
}

TEST(SimulateBreachCase, FirstStepsOfTheFirstWorkedCase) {
    std::vector<double> t, Q, h, z;
    const double QBmax =
        SimulateBreachCase(
            BreachCase{10000, 5, 3, 2, 0}, BreachRunControl{},
            [&](double ts, double, double Qs, double hs, double zs) {
                // The run takes 132502 steps, and only the first three are kept.
                if (t.size() < 3) {
                    t.push_back(ts);
                    Q.push_back(Qs);
                    h.push_back(hs);
                    z.push_back(zs);
                }
            },
            IgnoreBreachEnd)
            .QBmax;
    ASSERT_EQ(3u, t.size());
    // The observer gets the state at the start of a step, so the first call shows the initial one:
    // a full reservoir at 5 and the apex 0.05 below it. Q[0] is the outflow of that step, and z[1]
    // and h[1] are what it leaves behind.
    EXPECT_EQ(0.0, t[0]);
    EXPECT_EQ(5.0, h[0]);
    EXPECT_EQ(4.95, z[0]);
    ExpectTenDigits(0.0002579498928702135, Q[0], "Q step 1");
    ExpectTenDigits(4.946680293847869, z[1], "z after step 1");
    ExpectTenDigits(4.999999999010549, h[1], "h after step 1");
    ExpectTenDigits(0.0003029212143617729, Q[1], "Q step 2");
    ExpectTenDigits(4.943369279847658, z[2], "z after step 2");
    ExpectTenDigits(4.999999997848596, h[2], "h after step 2");
    ExpectTenDigits(35.582921259476464, QBmax, "QBmax");
}

TEST(SimulateBreachCase, PeakStepAndInflowRamp) {
    // The peak lies in the step that starts at t = 129.87; the ramp's last
    // step starts at 99.99000000001425 and the next uses the full inflow.
    double peakQ = -1;
    // The -1 marks a value not yet seen, which works because times and inflows are not negative.
    double lastRampT = -1, firstFullT = -1, firstFullQi = -1;
    const double QBmax = SimulateBreachCase(
                             BreachCase{10000, 5, 3, 2, 10}, BreachRunControl{},
                             [&](double ts, double Qi, double Qs, double, double) {
                                 if (Qs > peakQ) peakQ = Qs;
                                 if (ts < 100) lastRampT = ts;
                                 // Taken once, at the first step from 100 s on, while lastRampT
                                 // above is overwritten until then.
                                 if (ts >= 100 && firstFullT < 0) {
                                     firstFullT = ts;
                                     firstFullQi = Qi;
                                 }
                             },
                             IgnoreBreachEnd)
                             .QBmax;
    // The time is added up in steps of 0.01, and its rounding error is part of the expected value.
    // Computing it as a step number times 0.01 would break this line and could move the end of the
    // ramp by a step.
    EXPECT_EQ(99.99000000001425, lastRampT);
    EXPECT_EQ(100.00000000001425, firstFullT);
    EXPECT_EQ(10.0, firstFullQi);
    EXPECT_EQ(QBmax, peakQ);

    double peakT0 = -1, peakQ0 = -1, lastT = -1;
    SimulateBreachCase(
        BreachCase{10000, 5, 3, 2, 0}, BreachRunControl{},
        [&](double ts, double, double Qs, double, double) {
            if (Qs > peakQ0) {
                peakQ0 = Qs;
                peakT0 = ts;
            }
            lastT = ts;
        },
        IgnoreBreachEnd);
    EXPECT_NEAR(129.87, peakT0, 1e-6);
    EXPECT_EQ(35.582921259476464, peakQ0);
    // The loop ends at t = 1325.02, after the last step started at 1325.01.
    EXPECT_NEAR(1325.01, lastT, 1e-6);
}

// The outcome names the first step with the largest outflow and that
// step's inflow, as an observer of every step sees them: after the ramp,
// during it, and without inflow.
TEST(SimulateBreachCase, PeakStepAndItsInflow) {
    const BreachCase cases[] = {
        {10000, 5, 3, 2, 10}, {500, 5, 0.5, 1, 5}, {500, 1, 0.5, 1, 0}, {200000, 10, 12, 4, 25}};
    for (const BreachCase& c : cases) {
        SCOPED_TRACE(c.Vw);
        double largest = 0;
        std::int64_t n = 0, step = -1;
        double inflow = -1;
        const BreachOutcome out = SimulateBreachCase(
            c, BreachRunControl{},
            [&](double, double Qi, double Q, double, double) {
                // The strict comparison keeps the first of several equal peaks, the same choice
                // the outcome has to make.
                if (Q > largest) {
                    largest = Q;
                    step = n;
                    inflow = Qi;
                }
                // Counted after the comparison, so the first step is number 0, and peakStep must
                // count the same way.
                ++n;
            },
            IgnoreBreachEnd);
        // Without a result the comparisons below would say nothing, so the test stops here.
        ASSERT_EQ(BreachStatus::Computed, out.status);
        EXPECT_EQ(step, out.peakStep);
        EXPECT_EQ(inflow, out.peakInflow);
        EXPECT_EQ(largest, out.QBmax);
    }
}

TEST(SimulateBreachCase, EndObserverSeesTheStateAfterTheLastStep) {
    double lastT = -1, lastH = -1, lastZ = -1;
    int endCalls = 0;
    double endT = -1, endH = -1, endZ = -1;
    const BreachOutcome outcome = SimulateBreachCase(
        BreachCase{10000, 5, 3, 2, 0}, BreachRunControl{},
        [&](double ts, double, double, double hs, double zs) {
            lastT = ts;
            lastH = hs;
            lastZ = zs;
        },
        [&](double te, double he, double ze) {
            ++endCalls;
            endT = te;
            endH = he;
            endZ = ze;
        });
    const double BB = outcome.BB;
    EXPECT_EQ(1, endCalls);
    EXPECT_EQ(endZ, outcome.endApex);
    // The last step begins at lastT and the end observer sees the state one time step of 0.01
    // later.
    EXPECT_EQ(lastT + 0.01, endT);
    // One more step of falling level and deepening breach than the last
    // start-of-step state.
    EXPECT_LT(endH, lastH);
    EXPECT_LT(endZ, lastZ);
    // The apex ends below the base, so endZ is negative. BB is the width at the base of a V with
    // its tip at that depth, each side leaning by this angle: an apex at about -5.31 gives 3.865.
    const double tb = std::tan(0.34906585);
    EXPECT_EQ(BB, (tb + tb) * (-endZ));

    // Invalid inputs never start the loop, and then the end observer must not be called at all.
    endCalls = 0;
    SimulateBreachCase(BreachCase{0, 5, 3, 2, 0}, BreachRunControl{}, IgnoreBreachStep,
                       [&](double, double, double) { ++endCalls; });
    EXPECT_EQ(0, endCalls);
}

TEST(SimulateBreachCase, InputsOutsideThePreconditionsGiveNaN) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row spoils one value of a valid case. Vw, HD, BK and mD must be above zero and Qin at
    // least zero, and infinity or NaN is refused as well.
    const double cases[][5] = {
        {0, 5, 3, 2, 0},       {-1, 5, 3, 2, 0},      {10000, 0, 3, 2, 0},  {10000, 5, 0, 2, 0},
        {10000, 5, 3, 0, 0},   {10000, 5, 3, -2, 0},  {10000, 5, 3, 2, -1}, {inf, 5, 3, 2, 0},
        {10000, nan, 3, 2, 0}, {10000, 5, 3, 2, inf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c[0] << " " << c[1] << " " << c[2] << " " << c[3] << " " << c[4]);
        // Starts from 1, so that a call which left the figures untouched would be noticed.
        double QBmax = 1;
        double BB = 1;
        ComputeBreach(QBmax, BB, c[0], c[1], c[2], c[3], c[4]);
        EXPECT_TRUE(std::isnan(QBmax));
        EXPECT_TRUE(std::isnan(BB));
    }
}

TEST(SimulateBreachCase, NonFiniteStateStopsWithNaN) {
    // A crest far wider than any dam makes the erosion negligible while a
    // huge inflow overflows the level balance: the state turns non-finite.
    const BreachOutcome out = SimulateBreachCase(BreachCase{1e-300, 1e-300, 1, 1, 1e300},
                                                 BreachRunControl{}, IgnoreBreachStep,
                                                 IgnoreBreachEnd);
    EXPECT_TRUE(std::isnan(out.QBmax));
    EXPECT_TRUE(std::isnan(out.BB));
    // The inputs are finite and positive and pass the first check; the failure arises during the
    // run, which the count of steps shows.
    EXPECT_GT(out.steps, 0);
}

struct StatusCase {
    const char* what;
    BreachCase input;
    std::int64_t maxSteps;
    BreachStatus status;
    std::int64_t steps;  // -1: any number above 0
};

TEST(SimulateBreachCase, StatusTellsWhyThereIsNoResult) {
    const BreachCase worked = {10000, 5, 3, 2, 0};
    // The worked case needs 132502 steps. A bound of 132501 stops it without a result, and a bound
    // of exactly 132502 lets it finish.
    const StatusCase cases[] = {
        {"worked case", worked, kMaxBreachSteps, BreachStatus::Computed, 132502},
        {"zero volume", {0, 5, 3, 2, 0}, kMaxBreachSteps, BreachStatus::InvalidInputs, 0},
        {"negative inflow", {10000, 5, 3, 2, -1}, kMaxBreachSteps, BreachStatus::InvalidInputs, 0},
        {"overflowing state",
         {1e-300, 1e-300, 1, 1, 1e300},
         kMaxBreachSteps,
         BreachStatus::NonFinite,
         -1},
        {"bound before the end", worked, 1000, BreachStatus::StepLimit, 1000},
        {"bound one step short", worked, 132501, BreachStatus::StepLimit, 132501},
        // The end test of the last allowed step still counts.
        {"bound at the last step", worked, 132502, BreachStatus::Computed, 132502},
    };
    for (const StatusCase& k : cases) {
        SCOPED_TRACE(k.what);
        BreachRunControl control;
        control.maxSteps = k.maxSteps;
        const BreachOutcome out =
            SimulateBreachCase(k.input, control, IgnoreBreachStep, IgnoreBreachEnd);
        EXPECT_EQ(k.status, out.status);
        if (k.steps < 0) {
            EXPECT_GT(out.steps, 0);
        } else {
            EXPECT_EQ(k.steps, out.steps);
        }
        // The figures are numbers if the status is Computed and NaN for every other status, so a
        // caller may test either.
        EXPECT_EQ(k.status != BreachStatus::Computed, std::isnan(out.QBmax));
        EXPECT_EQ(k.status != BreachStatus::Computed, std::isnan(out.BB));
        // The plain call is not given the row's bound, so only rows with the full bound can be
        // compared with it.
        if (k.maxSteps == kMaxBreachSteps) {
            const BreachOutcome plain = ComputeBreachCase(k.input, {});
            EXPECT_EQ(out.status, plain.status);
            EXPECT_EQ(out.steps, plain.steps);
        }
    }
}

}  // namespace
