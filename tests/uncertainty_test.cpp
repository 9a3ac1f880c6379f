// Many runs of one case in-process: the generator and the Latin hypercube,
// the percentiles, the spreads and their clipping, the runs on the worker
// threads against SimulateBreachCase, and the sensitivity.
#include "ensemble/uncertainty.h"

#include <gtest/gtest.h>

#include <atomic>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ensemble/portable_math.h"
#include "ensemble/sampling.h"
#include "ensemble/sensitivity.h"
#include "ensemble/variance_shares.h"
#include "model/breach_lanes.h"
#include "model/breach_model.h"
#include "text/number_text.h"
#include "writers/uncertainty_summary.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameOutcome(const BreachOutcome& a, const BreachOutcome& b) {
    return a.status == b.status && SameBits(a.QBmax, b.QBmax) && SameBits(a.BB, b.BB) &&
           a.peakStep == b.peakStep && SameBits(a.peakInflow, b.peakInflow) &&
           SameBits(a.endApex, b.endApex);
}

constexpr double kPi = 3.14159265358979323846;

const BreachCase kCase{10000, 5, 3, 2, 0};

InputSpreads Spreads(const std::string& text) {
    InputSpreads spreads;
    EXPECT_EQ("", ParseSpreads(text, spreads)) << text;
    return spreads;
}

// The published reference outputs of both generators, so that a seed
// gives the same samples on every system.
TEST(Sampling, GeneratorsGiveTheirReferenceOutputs) {
    SplitMix64 seeder(1234567);
    for (const std::uint64_t expected :
         {6457827717110365317u, 3203168211198807973u, 9817491932198370423u, 4593380528125082431u,
          16408922859458223821u})
        EXPECT_EQ(expected, seeder.Next());
    Xoshiro256StarStar random(1, 2, 3, 4);
    for (const std::uint64_t expected :
         {std::uint64_t{11520}, std::uint64_t{0}, std::uint64_t{1509978240},
          std::uint64_t{1215971899390074240}})
        EXPECT_EQ(expected, random.Next());
}

// Each of the n strata of each input holds exactly one sample, every
// value lies in [0, 1), and a seed gives the same design again.
TEST(Sampling, EachStratumOfEachInputHoldsExactlyOneSample) {
    for (const std::size_t n :
         {std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{1000}}) {
        SCOPED_TRACE(n);
        const auto u = LatinHypercube(n, 42);
        ASSERT_EQ(n, u.size());
        for (std::size_t k = 0; k < kCaseValues; ++k) {
            std::vector<int> held(n, 0);
            for (const auto& sample : u) {
                ASSERT_GE(sample[k], 0.0);
                ASSERT_LT(sample[k], 1.0);
                ++held[static_cast<std::size_t>(std::floor(sample[k] * static_cast<double>(n)))];
            }
            EXPECT_EQ(std::vector<int>(n, 1), held) << "input " << k;
        }
        EXPECT_EQ(u, LatinHypercube(n, 42));
    }
    EXPECT_NE(LatinHypercube(100, 1), LatinHypercube(100, 2));
    // The columns are not the same permutation.
    const auto u = LatinHypercube(100, 1);
    std::size_t sameStratum = 0;
    for (const auto& sample : u)
        if (std::floor(sample[0] * 100) == std::floor(sample[1] * 100)) ++sameStratum;
    EXPECT_LT(sameStratum, 10u);
}

// Fixed samples for a fixed seed: the first sample of the default run
// over all five inputs, to the last bit.
TEST(Sampling, TheDefaultSeedGivesFixedSamples) {
    const auto samples =
        DrawSamples(kCase, Spreads("Vw=20% HD=0.2 BK=0.5 mD=10% Qin=3"), 1000, kDefaultSeed);
    ASSERT_EQ(1000u, samples.size());
    const auto again =
        DrawSamples(kCase, Spreads("Vw=20% HD=0.2 BK=0.5 mD=10% Qin=3"), 1000, kDefaultSeed);
    for (std::size_t i = 0; i < samples.size(); ++i)
        for (const Quantity q : kCaseQuantities)
            ASSERT_TRUE(SameBits(ValueOf(samples[i].values, q), ValueOf(again[i].values, q)));
    const auto u = LatinHypercube(1000, kDefaultSeed);
    EXPECT_TRUE(SameBits(10000 + 10000 * 20.0 / 100 * (2 * u[0][0] - 1), samples[0].values.Vw));
    EXPECT_TRUE(SameBits(5 + 0.2 * (2 * u[0][1] - 1), samples[0].values.HD));
    // An input not named stays at its value.
    for (const Sample& s : DrawSamples(kCase, Spreads("HD=0.2"), 50, 3)) {
        EXPECT_EQ(10000, s.values.Vw);
        EXPECT_EQ(3, s.values.BK);
        EXPECT_GE(s.values.HD, 4.8);
        EXPECT_LE(s.values.HD, 5.2);
    }
}

// Hyndman and Fan's definition 7 on hand-made sets: h = (n - 1) p.
TEST(Sampling, PercentilesInterpolateBetweenTheSortedValues) {
    const struct {
        std::vector<double> values;
        double p5, p50, p95;
    } cases[] = {
        {{5, 1, 4, 2, 3}, 1.2, 3, 4.8},
        {{20, 10}, 10.5, 15, 19.5},
        {{7}, 7, 7, 7},
        {{0, 0, 0, 100}, 0, 0, 85},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, 2, 11, 20},
    };
    for (const auto& c : cases) {
        const Percentiles p = PercentilesOf(c.values);
        EXPECT_DOUBLE_EQ(c.p5, p.p5);
        EXPECT_DOUBLE_EQ(c.p50, p.p50);
        EXPECT_DOUBLE_EQ(c.p95, p.p95);
    }
}

// A range of the inflow that reaches below 0 is the uniform distribution
// truncated there: over 10^5 samples of 2 +- 5 m3/s, mean and variance of
// the uniform distribution on [0, 7] within their standard errors, and no
// mass at 0; a range that stays above 0 keeps its samples bit for bit. A
// range that reaches zero for the other inputs is refused before anything
// runs; values outside the application range are flagged and computed.
TEST(Sampling, TruncationRefusalAndTheApplicationRange) {
    const std::size_t n = 100000;
    const auto samples = DrawSamples({10000, 5, 3, 2, 2}, Spreads("Qin=5"), n, 9);
    EXPECT_TRUE(InflowTruncated(Spreads("Qin=5"), {10000, 5, 3, 2, 2}));
    double sum = 0, squares = 0;
    std::size_t zeros = 0;
    for (const Sample& s : samples) {
        EXPECT_GE(s.values.Qin, 0);
        EXPECT_LT(s.values.Qin, 7);
        zeros += s.values.Qin == 0;
        sum += s.values.Qin;
    }
    const double mean = sum / static_cast<double>(n);
    for (const Sample& s : samples) squares += (s.values.Qin - mean) * (s.values.Qin - mean);
    const double variance = squares / static_cast<double>(n - 1);
    const double width = 7;
    const double sigma2 = width * width / 12;
    const double mu4 = width * width * width * width / 80;
    EXPECT_NEAR(width / 2, mean, std::sqrt(sigma2 / static_cast<double>(n)));
    EXPECT_NEAR(sigma2, variance, std::sqrt((mu4 - sigma2 * sigma2) / static_cast<double>(n)));
    EXPECT_LE(zeros, 1u);  // at most the one of the lowest stratum's edge
    // 1 +- 0.5 stays above 0: the plain uniform, as before.
    EXPECT_FALSE(InflowTruncated(Spreads("Qin=0.5"), {10000, 5, 3, 2, 1}));
    const auto plain = DrawSamples({10000, 5, 3, 2, 1}, Spreads("Qin=0.5"), 400, 9);
    const auto u = LatinHypercube(400, 9);
    for (std::size_t i = 0; i < plain.size(); ++i)
        EXPECT_EQ(1 + 0.5 * (2 * u[i][4] - 1), plain[i].values.Qin);

    const struct {
        const char* spreads;
        BreachCase values;
        const char* problem;  // "" for none
    } refusals[] = {
        {"Vw=99%", kCase, ""},
        {"Vw=100%", kCase,
         "Die Spanne Vw +- 100 % reicht bei Vw = 10000 m3 bis 0 m3; Stauvolumen Vw muss "
         "groesser als 0 bleiben."},
        {"HD=5", kCase, "Die Spanne HD +- 5 m reicht bei HD = 5 m bis 0 m;"},
        {"mD=2.5", kCase, "Die Spanne mD +- 2.5 reicht bei mD = 2 bis -0.5;"},
        {"Qin=500%", kCase, ""},
        {"Qin=50", {10000, 5, 3, 2, 1}, ""},
        {"Vw=N50%", kCase, ""},
        {"Vw=N51%", kCase,
         "Die Spanne Vw=N51% bei Vw = 10000 m3 ist eine Standardabweichung von mehr als der "
         "Haelfte des Werts: bei 0 waeren 2.5 % der Normalverteilung abgeschnitten"},
        {"HD=N3", kCase, "Die Spanne HD=N3 bei HD = 5 m ist eine Standardabweichung"},
        {"Vw=L500%", kCase, ""},
        {"Vw=T100%", kCase, "Die Spanne Vw=T100% reicht bei Vw = 10000 m3 bis 0 m3;"},
        {"Qin=N5", kCase, ""},
        {"Qin=T5", {10000, 5, 3, 2, 1}, ""},
        {"Qin=L5", kCase,
         "Die Spanne Qin=L5 bei Qin = 0 m3/s: eine Lognormalverteilung hat den Wert als "
         "Mittelwert"},
        {"Qin=L5%", kCase, ""},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.spreads);
        const std::string problem = SpreadProblem(Spreads(r.spreads), r.values);
        if (*r.problem == '\0')
            EXPECT_EQ("", problem);
        else
            EXPECT_EQ(0u, problem.find(r.problem)) << problem;
    }

    // Vw up to 240 000 m3: the part above 200 000 m3 lies outside its range.
    std::size_t outside = 0;
    for (const Sample& s : DrawSamples({200000, 5, 3, 2, 0}, Spreads("Vw=20%"), 100, 1)) {
        EXPECT_EQ(s.values.Vw >= 200000 ? 1u : 0u, s.outsideRange) << s.values.Vw;
        if (s.outsideRange != 0) ++outside;
    }
    EXPECT_EQ(50u, outside);
}

TEST(Sampling, TheSpreadsAreReadItemByItemAndEachFaultNamed) {
    InputSpreads spreads = Spreads("Vw=20%  HD=0.2\tQin=0");
    EXPECT_TRUE(spreads.Of(Quantity::Vw).varied && spreads.Of(Quantity::Vw).relative);
    EXPECT_EQ(20, spreads.Of(Quantity::Vw).amount);
    EXPECT_TRUE(spreads.Of(Quantity::HD).varied && !spreads.Of(Quantity::HD).relative);
    EXPECT_EQ(0.2, spreads.Of(Quantity::HD).amount);
    EXPECT_FALSE(spreads.Of(Quantity::BK).varied);
    EXPECT_EQ("Vw +- 20 %, HD +- 0.2 m, Qin +- 0 m3/s", SpreadText(spreads));
    const struct {
        const char* text;
        const char* message;
    } faults[] = {
        {"vw=20%",
         "Unbekannter Wert \"vw\" in --unsicherheit: erlaubt sind Vw, HD, BK, mD und Qin."},
        {"Vw", "Zu Vw in --unsicherheit fehlt die Spanne"},
        {"Vw=%", "Zu Vw in --unsicherheit fehlt die Spanne"},
        {"Vw=-5%", "Die Spanne in --unsicherheit darf nicht negativ sein: \"Vw=-5%\"."},
        {"Vw=zwanzig", "Ungueltige Spanne \"Vw=zwanzig\" in --unsicherheit"},
        {"Vw=1e999", "Ungueltige Spanne \"Vw=1e999\""},
        {"HD=0,2", "Ungueltige Spanne \"HD=0,2\""},
        {"Vw=1% Vw=2%", "Vw ist in --unsicherheit mehrfach angegeben."},
        {"Vw=X20%",
         "Unbekannte Verteilung \"X\" in \"Vw=X20%\" (--unsicherheit): erlaubt sind N "
         "(normalverteilt), L (lognormalverteilt) und T (dreieckverteilt), gross geschrieben, "
         "oder keine (gleichverteilt)."},
        {"Vw=n20%", "Unbekannte Verteilung \"n\" in \"Vw=n20%\""},
        {"Vw=N", "Ungueltige Spanne \"Vw=N\""},
        {"Vw=N%", "Ungueltige Spanne \"Vw=N%\""},
        {"  ", "Die Option --unsicherheit nennt keinen Wert"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.text);
        const std::string problem = ParseSpreads(f.text, spreads);
        EXPECT_EQ(0u, problem.find(f.message)) << problem;
    }
}

// The runs on the worker threads are those of SimulateBreachCase, bit for
// bit, however many threads share them; so is the case itself.
TEST(Uncertainty, RunsMatchTheSingleCaseAndDoNotDependOnTheThreads) {
    UncertaintyRequest request;
    request.spreads = Spreads("Vw=20% HD=0.2 BK=0.5 mD=10% Qin=3");
    request.samples = 37;  // not a whole number of chunks
    const UncertaintyResult one = RunUncertainty(kCase, request, ParallelRun{1, {}});
    for (std::size_t i = 0; i < one.samples.size(); ++i)
        ASSERT_TRUE(SameOutcome(SimulateBreachCase(one.samples[i].values, BreachRunControl(),
                                                   IgnoreBreachStep, IgnoreBreachEnd),
                                one.results[i].outcome))
            << i;
    EXPECT_TRUE(SameOutcome(ComputeBreachCase(kCase, BreachRunControl()), one.baseResult.outcome));
    EXPECT_EQ(37u, one.computed);
    for (const std::size_t jobs : {std::size_t{3}, std::size_t{8}}) {
        const UncertaintyResult many = RunUncertainty(kCase, request, ParallelRun{jobs, {}});
        for (std::size_t i = 0; i < one.samples.size(); ++i)
            ASSERT_TRUE(SameOutcome(one.results[i].outcome, many.results[i].outcome)) << jobs;
        EXPECT_TRUE(SameBits(one.QBmax.p50, many.QBmax.p50));
    }
    // What the counts and percentiles are made of.
    std::vector<double> flows;
    std::size_t below = 0;
    for (const SampleResult& s : one.results) {
        flows.push_back(s.outcome.QBmax);
        if (s.position == BandPosition::Below) ++below;
        EXPECT_TRUE(SameBits(s.outcome.QBmax - s.outcome.peakInflow, s.share));
    }
    EXPECT_TRUE(SameBits(PercentilesOf(flows).p95, one.QBmax.p95));
    EXPECT_EQ(below, one.byPosition[0]);
    EXPECT_EQ(37u, one.byPosition[0] + one.byPosition[1] + one.byPosition[2]);
}

// The count that the progress line shows is of the samples alone: the case
// itself, counted with them, made it "38 von 37".
TEST(Uncertainty, CountsTheSamplesDoneAndNothingElse) {
    UncertaintyRequest request;
    request.spreads = Spreads("Vw=20%");
    request.samples = 37;
    for (const LaneKernel kernel : {LaneKernel::Scalar, FastestLaneKernel()}) {
        for (const std::size_t jobs : {std::size_t{1}, std::size_t{3}}) {
            std::atomic<std::uint64_t> done{0};
            RunUncertainty(kCase, request, ParallelRun{jobs, {}, &done, kernel});
            EXPECT_EQ(37u, done.load()) << jobs;
        }
    }
}

// Under the lane kernel: the samples' results do not depend on the threads
// either, differ from the scalar ones in the last digits only (the
// percentiles agree in four digits), and the case itself is its single
// run, bit for bit.
TEST(Uncertainty, TheLaneKernelAgreesWithTheScalarOneAndKeepsTheCaseItself) {
    if (FastestLaneKernel() == LaneKernel::Scalar)
        GTEST_SKIP() << "no lane kernel in this build or on this processor";
    UncertaintyRequest request;
    request.spreads = Spreads("Vw=20% HD=0.2 BK=0.5 mD=10% Qin=30%");
    request.samples = 45;
    const BreachCase readme{10000, 5, 3, 2, 10};
    const UncertaintyResult scalar = RunUncertainty(readme, request, ParallelRun{2, {}});
    const UncertaintyResult one =
        RunUncertainty(readme, request, ParallelRun{1, {}, nullptr, FastestLaneKernel()});
    const UncertaintyResult three =
        RunUncertainty(readme, request, ParallelRun{3, {}, nullptr, FastestLaneKernel()});
    EXPECT_TRUE(SameOutcome(ComputeBreachCase(readme, BreachRunControl()), one.baseResult.outcome));
    ASSERT_EQ(scalar.results.size(), one.results.size());
    for (std::size_t i = 0; i < one.results.size(); ++i) {
        SCOPED_TRACE(i);
        const BreachOutcome& s = scalar.results[i].outcome;
        const BreachOutcome& v = one.results[i].outcome;
        EXPECT_TRUE(SameOutcome(v, three.results[i].outcome));
        EXPECT_EQ(s.steps, v.steps);
        EXPECT_EQ(s.peakStep, v.peakStep);
        EXPECT_NEAR(s.QBmax, v.QBmax, 1e-12 * s.QBmax);
        EXPECT_NEAR(s.BB, v.BB, 1e-12 * s.BB);
    }
    for (const auto figure : {&UncertaintyResult::QBmax, &UncertaintyResult::BB}) {
        const Percentiles& s = scalar.*figure;
        const Percentiles& v = one.*figure;
        EXPECT_EQ(FourDigits(s.p5), FourDigits(v.p5));
        EXPECT_EQ(FourDigits(s.p50), FourDigits(v.p50));
        EXPECT_EQ(FourDigits(s.p95), FourDigits(v.p95));
    }
    EXPECT_EQ(scalar.computed, one.computed);
    EXPECT_EQ(scalar.byPosition, one.byPosition);
}

// A stop asked for by the poll comes out of the run.
TEST(Uncertainty, APollThatThrowsStopsTheRun) {
    struct Stop {};
    UncertaintyRequest request;
    request.spreads = Spreads("Vw=20%");
    request.samples = 200;
    for (const std::size_t jobs : {std::size_t{1}, std::size_t{4}}) {
        EXPECT_THROW(RunUncertainty(kCase, request, ParallelRun{jobs, [] { throw Stop(); }}), Stop);
        EXPECT_THROW(RunUncertainty(kCase, request,
                                    ParallelRun{jobs, [] { throw Stop(); }, nullptr,
                                                FastestLaneKernel()}),
                     Stop);
    }
}

// The elasticity of each input from its runs at 0.9 and 1.1 times the
// value; an inflow of 0 gives the change per m3/s at 1 m3/s, last.
TEST(Sensitivity, ElasticitiesFromTheChangedRunsOrderedByQBmax) {
    const SensitivityResult r = RunSensitivity(kCase, ParallelRun{3, {}});
    ASSERT_EQ(kCaseValues, r.rows.size());
    const BreachOutcome base = ComputeBreachCase(kCase, BreachRunControl());
    EXPECT_TRUE(SameOutcome(base, r.baseOutcome));
    for (std::size_t k = 0; k + 1 < r.rows.size(); ++k) {
        const SensitivityRow& row = r.rows[k];
        SCOPED_TRACE(RulesOf(row.quantity).symbol);
        ASSERT_FALSE(row.difference);
        BreachCase down = kCase;
        BreachCase up = kCase;
        ValueOf(down, row.quantity) *= 0.9;
        ValueOf(up, row.quantity) *= 1.1;
        const BreachOutcome d = ComputeBreachCase(down, BreachRunControl());
        const BreachOutcome u = ComputeBreachCase(up, BreachRunControl());
        const double x = ValueOf(kCase, row.quantity);
        const double dx = (ValueOf(up, row.quantity) - ValueOf(down, row.quantity)) / x;
        EXPECT_TRUE(SameBits(((u.QBmax - d.QBmax) / base.QBmax) / dx, row.effect[0]));
        EXPECT_TRUE(SameBits(((u.BB - d.BB) / base.BB) / dx, row.effect[1]));
        EXPECT_TRUE(row.valid[0] && row.valid[1] && row.valid[2]);
        if (k > 0) {
            EXPECT_GE(std::fabs(r.rows[k - 1].effect[0]), std::fabs(row.effect[0]));
        }
    }
    const SensitivityRow& inflow = r.rows.back();
    EXPECT_EQ(Quantity::Qin, inflow.quantity);
    ASSERT_TRUE(inflow.difference);
    BreachCase up = kCase;
    up.Qin = 1;
    const BreachOutcome u = ComputeBreachCase(up, BreachRunControl());
    EXPECT_TRUE(SameBits((u.QBmax - base.QBmax) / 1, inflow.effect[0]));
    EXPECT_TRUE(
        SameBits(static_cast<double>(u.peakStep) * 0.01 - static_cast<double>(base.peakStep) * 0.01,
                 inflow.effect[2]));
}


// 10^5 samples of each distribution against its definition: the mean
// within three standard errors, the standard deviation within 1 % (a
// variance taken for the standard deviation, or a mode off the value,
// fails both), nothing at or below 0, and the normal distribution's
// strata each hold one of 1000 samples.
TEST(Sampling, EachDistributionHasItsMeanAndSpread) {
    const double n = 100000;
    // The normal distribution of Qin = 2 m3/s with sd 3, truncated at 0.
    const double alpha = -2.0 / 3;
    const double phi = std::exp(-alpha * alpha / 2) / std::sqrt(2 * kPi);
    const double kept = 0.5 * std::erfc(alpha / std::sqrt(2.0));
    const double truncatedMean = 2 + 3 * phi / kept;
    const double truncatedSd =
        3 * std::sqrt(1 + alpha * phi / kept - (phi / kept) * (phi / kept));
    const struct {
        const char* spreads;
        BreachCase base;
        Quantity q;
        double mean;
        double sd;
    } cases[] = {
        {"Vw=20%", kCase, Quantity::Vw, 10000, 2000 / std::sqrt(3.0)},
        {"Vw=N20%", kCase, Quantity::Vw, 10000, 2000},
        {"HD=N0.4", kCase, Quantity::HD, 5, 0.4},
        {"BK=L20%", kCase, Quantity::BK, 3, 0.6},
        {"Vw=L80%", kCase, Quantity::Vw, 10000, 8000},
        {"HD=T0.3", kCase, Quantity::HD, 5, 0.3 / std::sqrt(6.0)},
        {"mD=T50%", kCase, Quantity::mD, 2, 1 / std::sqrt(6.0)},
        {"Qin=N3", {10000, 5, 3, 2, 2}, Quantity::Qin, truncatedMean, truncatedSd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spreads);
        const std::vector<Sample> samples =
            DrawSamples(c.base, Spreads(c.spreads), static_cast<std::size_t>(n), 5);
        double sum = 0, squares = 0, least = 1e300;
        for (const Sample& s : samples) {
            const double x = ValueOf(s.values, c.q);
            sum += x;
            squares += x * x;
            least = std::min(least, x);
        }
        const double mean = sum / n;
        const double sd = std::sqrt((squares - n * mean * mean) / (n - 1));
        EXPECT_NEAR(c.mean, mean, 3 * c.sd / std::sqrt(n));
        EXPECT_NEAR(1, sd / c.sd, 0.01);
        EXPECT_GT(least, 0);
    }
    std::vector<int> held(1000, 0);
    for (const Sample& s : DrawSamples(kCase, Spreads("Vw=N20%"), 1000, 5))
        ++held[static_cast<std::size_t>(NormalCdf((s.values.Vw - 10000) / 2000) * 1000)];
    EXPECT_EQ(std::vector<int>(1000, 1), held);
}

// The shares of a model that is linear in its inputs: each its part of
// the variance, adding up to about 1, the largest named.
TEST(VarianceShares, AddUpToAboutOneForALinearModel) {
    UncertaintyResult r;
    r.samples = DrawSamples(kCase, Spreads("Vw=20% HD=N0.2 BK=T0.5"), 50000, 3);
    r.results.resize(r.samples.size());
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        const BreachCase& v = r.samples[i].values;
        r.results[i].outcome.status = BreachStatus::Computed;
        r.results[i].outcome.QBmax = 0.001 * v.Vw + 3 * v.HD + v.BK;
    }
    // Variances 2^2 / 3, (3 0.2)^2 and 0.5^2 / 6.
    const double parts[] = {4.0 / 3, 0.36, 0.25 / 6};
    const double total = parts[0] + parts[1] + parts[2];
    const VarianceShares v = VarianceSharesOf(r);
    ASSERT_TRUE(v.determined);
    EXPECT_EQ(50000u, v.samples);
    EXPECT_NEAR(1, v.explained, 1e-9);
    EXPECT_NEAR(1, v.sum, 0.02);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_NEAR(parts[k] / total, v.share[k], 0.01) << k;
    EXPECT_FALSE(v.varied[3] || v.varied[4]);
    EXPECT_EQ(0u, LargestShare(v));
    r.results.resize(3);
    r.samples.resize(3);
    EXPECT_FALSE(VarianceSharesOf(r).determined);
}

// Fixed values whose mean over the samples is not the value to the last
// bit (1.32, 5.2, 1.33) stay fixed: no collinear columns of rounding
// errors, the shares determined as for any other dam.
TEST(VarianceShares, FixedValuesStayFixedWhateverTheirMean) {
    const BreachCase dam{515, 1.32, 5.2, 1.33, 18.1};
    UncertaintyResult r;
    r.samples = DrawSamples(dam, Spreads("Vw=L20% Qin=N3"), 1000, 1);
    r.results.resize(r.samples.size());
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        r.results[i].outcome.status = BreachStatus::Computed;
        r.results[i].outcome.QBmax = 0.001 * r.samples[i].values.Vw + r.samples[i].values.Qin;
    }
    const VarianceShares v = VarianceSharesOf(r);
    ASSERT_TRUE(v.determined);
    EXPECT_EQ((std::array<bool, kCaseValues>{true, false, false, false, true}), v.varied);
    EXPECT_NEAR(1, v.explained, 1e-9);
    EXPECT_EQ(4u, LargestShare(v));
}

// 150000 8 3 2 5 with Vw +- 20 % and HD +- 0.2 m: HD has the larger
// elasticity, but Vw about 26 times the share of the variance (26.5 with
// 1000 samples, 27 with these 300), and the sentence names it once the
// samples are there.
TEST(VarianceShares, NameTheInputThatMattersMostUnderTheSpreads) {
    const BreachCase dam{150000, 8, 3, 2, 5};
    const SensitivityResult sensitivity = RunSensitivity(dam, ParallelRun{3, {}});
    UncertaintyRequest request;
    request.spreads = Spreads("Vw=20% HD=0.2");
    request.samples = 300;
    const UncertaintyResult u = RunUncertainty(dam, request, ParallelRun{3, {}});
    const VarianceShares v = VarianceSharesOf(u);
    ASSERT_TRUE(v.determined);
    const double ratio = v.share[0] / v.share[1];
    EXPECT_GT(ratio, 22);
    EXPECT_LT(ratio, 31);
    EXPECT_EQ("Am stärksten wirkt Dammhöhe HD:", SensitivityTextsOf(sensitivity).strongest);
    const SensitivityTexts both = SensitivityTextsOf(sensitivity, &u);
    EXPECT_EQ("Am stärksten wirkt Stauvolumen Vw (94.8 % der Varianz von QBmax):", both.strongest);
    EXPECT_EQ(0u, both.change.find("QBmax ändert sich um +4.52 % bei +10 % Vw")) << both.change;
    ASSERT_EQ(4u, both.shares.size());
    EXPECT_EQ("Stauvolumen Vw", both.shares[0].label);
}

// The regressions' errors come from columns of their own: the inputs'
// samples stay as they were, and the drawn values scatter as published.
TEST(Uncertainty, TheRegressionsErrorsAreDrawnBesideTheInputs) {
    UncertaintyRequest request;
    request.spreads = Spreads("Vw=20% HD=0.2");
    request.samples = 200;
    const UncertaintyResult plain = RunUncertainty(kCase, request, ParallelRun{2, {}});
    request.regressionErrors = true;
    const UncertaintyResult drawn = RunUncertainty(kCase, request, ParallelRun{2, {}});
    EXPECT_TRUE(plain.draws.empty());
    EXPECT_EQ(plain.QBmax.p50, drawn.QBmax.p50);
    EXPECT_EQ(plain.byPosition, drawn.byPosition);
    std::vector<std::size_t> rows;
    for (const RegressionDraw& d : drawn.draws) rows.push_back(d.row);
    EXPECT_EQ(DrawnRegressions(), rows);
    ASSERT_EQ(2u, rows.size());
    for (const RegressionDraw& d : drawn.draws) {
        SCOPED_TRACE(d.row);
        const PredictionError& error = kRegressions[d.row].error;
        // log10(drawn / estimate) over the samples: mean -e, sd Se.
        double sum = 0, squares = 0;
        for (std::size_t i = 0; i < drawn.samples.size(); ++i) {
            const SampleResult& s = drawn.results[i];
            const RegressionFigures g = CompareWithRegressions(
                drawn.samples[i].values,
                BreachEnd{s.outcome.QBmax, s.outcome.BB, s.outcome.endApex, s.outcome.peakInflow});
            const double d10 = std::log10(d.drawn[i] / g.estimates[d.row]);
            sum += d10;
            squares += d10 * d10;
        }
        const double m = sum / 200;
        EXPECT_NEAR(-error.meanError, m, 0.01);
        EXPECT_NEAR(error.twoSe / 2, std::sqrt(squares / 200 - m * m), 0.01 * error.twoSe);
        EXPECT_LT(d.low, d.high);
        EXPECT_EQ(200u, d.byPosition[0] + d.byPosition[1] + d.byPosition[2]);
    }
}

}  // namespace
