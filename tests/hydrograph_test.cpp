// The hydrograph tool in-process: the observed run against ComputeBreach,
// the table's spacing and rows, the series of the picture, the figures
// derived from the run, the regressions and the formats.
#include "hydrograph/hydrograph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ganglinie/messages.h"
#include "writers/hydrograph_picture.h"
#include "writers/svg.h"
#include "writers/summary.h"
#include "writers/hydrograph_table.h"
#include "input/quantity.h"
#include "input/value_check.h"
#include "model/breach_model.h"
#include "text/escape.h"
#include "text/number_text.h"
#include "xml_check.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The estimate of the regression by `authors` of `year` for `quantity`;
// NaN if the table has no such row.
double Estimate(const RegressionFigures& g, const std::string& authors, int year,
                RegressionQuantity quantity = RegressionQuantity::Peak) {
    for (std::size_t i = 0; i < kRegressionCount; ++i)
        if (kRegressions[i].authors == authors && kRegressions[i].year == year &&
            kRegressions[i].quantity == quantity)
            return g.estimates[i];
    return std::nan("");
}

// Keeps what a table sink is given.
class RowsSink : public HydrographTableSink {
public:
    explicit RowsSink(bool restartable = true) : restartable_(restartable) {}
    void Start(std::int64_t stride) override {
        ++starts;
        this->stride = stride;
        rows.clear();
    }
    void Row(const HydrographRow& row) override { rows.push_back(row); }
    bool Restartable() const override { return restartable_; }

    std::vector<HydrographRow> rows;
    std::int64_t stride = 0;
    int starts = 0;

private:
    bool restartable_;
};

// The CSV writer into a string.
class StringCsv : public HydrographCsvWriter {
public:
    explicit StringCsv(NumberFormat format) : HydrographCsvWriter(format) {}
    std::string Text() const { return out_.str(); }

protected:
    std::ostream& Begin() override {
        out_.str("");
        out_.clear();
        return out_;
    }

private:
    std::ostringstream out_;
};

// Every step of a run as a plain observer of the model sees it.
std::vector<HydrographRow> AllSteps(const HydrographInput& in) {
    std::vector<HydrographRow> rows;
    SimulateBreachCase(
        in.values, BreachRunControl{},
        [&](double, double Qi, double Q, double h, double z) {
            rows.push_back({static_cast<std::int64_t>(rows.size()), Qi, Q, h, z});
        },
        IgnoreBreachEnd);
    return rows;
}

// The same bits, or for `relative` > 0 within that relative difference.
bool Close(double x, double y, double relative) {
    if (relative == 0 || std::isnan(x)) return SameBits(x, y);
    return std::fabs(x - y) <= relative * std::fabs(x);
}

void ExpectSameRow(const HydrographRow& expected, const HydrographRow& actual,
                   double relative = 0) {
    EXPECT_EQ(expected.step, actual.step);
    EXPECT_TRUE(Close(expected.Qi, actual.Qi, relative)) << "Qi at step " << expected.step;
    EXPECT_TRUE(Close(expected.Q, actual.Q, relative)) << "Q at step " << expected.step;
    EXPECT_TRUE(Close(expected.h, actual.h, relative)) << "h at step " << expected.step;
    EXPECT_TRUE(Close(expected.z, actual.z, relative)) << "z at step " << expected.step;
}

struct WorkedCase {
    double Vw, HD, BK, mD, Qin;
    double QBmax, BB;
    std::int64_t steps, trapezoidalFrom;
};

const WorkedCase kWorkedCases[] = {
    {10000, 5, 3, 2, 0, 35.58292126, 3.865235579, 132502, 6045},
    {10000, 5, 3, 2, 10, 41.93594342, 7.124694047, 278487, 5985},
    {500, 1, 0.5, 1, 0, 2.532325017, 3.514005387, 53328, 1037},
    {20000, 4, 2, 2, 0, 49.43768251, 8.381831128, 273084, 3287},
    {500, 5, 0.5, 1, 5, 10.5795422, 0.7234728347, 9953, 4071},
};

#define TRACE_CASE(k)               \
    SCOPED_TRACE(testing::Message() \
                 << k.Vw << " " << k.HD << " " << k.BK << " " << k.mD << " " << k.Qin)

double Largest(const std::vector<HydrographRow>& rows) {
    double m = -1;
    for (const HydrographRow& r : rows) m = std::max(m, r.Q);
    return m;
}

void ExpectIncreasingSteps(const std::vector<HydrographRow>& rows) {
    for (std::size_t i = 1; i < rows.size(); ++i)
        ASSERT_LT(rows[i - 1].step, rows[i].step) << "row " << i;
}

TEST(Hydrograph, ResultsEqualComputeBreachBitForBit) {
    for (const auto& k : kWorkedCases) {
        TRACE_CASE(k);
        double QBmax, BB;
        ComputeBreach(QBmax, BB, k.Vw, k.HD, k.BK, k.mD, k.Qin);
        RowsSink table;
        const HydrographResult r =
            ComputeHydrograph(HydrographInput{{k.Vw, k.HD, k.BK, k.mD, k.Qin}}, &table);
        ASSERT_TRUE(r.HasResult());
        EXPECT_TRUE(SameBits(QBmax, r.figures.QBmax)) << QBmax << " " << r.figures.QBmax;
        EXPECT_TRUE(SameBits(BB, r.figures.BB)) << BB << " " << r.figures.BB;
        EXPECT_NEAR(k.QBmax, r.figures.QBmax, k.QBmax * 5e-10);
        EXPECT_NEAR(k.BB, r.figures.BB, k.BB * 5e-10);
        EXPECT_EQ(k.steps, r.figures.steps);
        EXPECT_EQ(k.trapezoidalFrom, r.stepsBeforeTrapezoidal);
        // The peak is a point of both series of the picture.
        EXPECT_TRUE(SameBits(QBmax, Largest(r.plot)));
        EXPECT_TRUE(SameBits(QBmax, Largest(r.breachPhase)));
        EXPECT_LE(r.tableMaxOutflow, r.figures.QBmax);
    }
}

TEST(Hydrograph, TableRowsAreEveryNthStepWithTheModelsValues) {
    // First worked case: 132502 steps (0 to 132501), peak in step 12987.
    const HydrographInput base = HydrographInput{{10000, 5, 3, 2, 0}};
    const std::vector<HydrographRow> steps = AllSteps(base);
    ASSERT_EQ(132502u, steps.size());
    const struct {
        double seconds;
        std::int64_t stride;
        std::size_t rows;
    } samplings[] = {
        {10, 1000, 133},      // 0, 1000, ..., 132000
        {129.87, 12987, 11},  // the peak's own step is a row
        {0.03, 3, 44168},     // the last step, 132501 = 3 * 44167, is a row
        {1e6, 100000000, 1},  // only step 0
        {0.01, 1, 132502},    // every step
        {0.016, 2, 66251},    // rounded to two steps
    };
    for (const auto& s : samplings) {
        SCOPED_TRACE(s.seconds);
        HydrographInput in = base;
        in.intervalSeconds = s.seconds;
        RowsSink table;
        const HydrographResult r = ComputeHydrograph(in, &table);
        ASSERT_TRUE(r.HasResult());
        EXPECT_EQ(1, table.starts);
        EXPECT_EQ(s.stride, table.stride);
        EXPECT_EQ(s.stride, r.tableStride);
        EXPECT_FALSE(r.tableStrideDefault);
        ASSERT_EQ(s.rows, table.rows.size());
        EXPECT_EQ(static_cast<std::int64_t>(s.rows), r.tableRows);
        double largest = 0;
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            ExpectSameRow(steps[i * s.stride], table.rows[i]);
            largest = std::max(largest, table.rows[i].Q);
        }
        EXPECT_EQ(largest, r.tableMaxOutflow);
    }
}

TEST(Hydrograph, IntervalRounding) {
    const struct {
        double seconds;
        std::int64_t steps;
        IntervalFit fit;
    } cases[] = {
        {10, 1000, IntervalFit::AsGiven},
        {0.01, 1, IntervalFit::AsGiven},
        {0.07, 7, IntervalFit::AsGiven},
        {0.004, 1, IntervalFit::Raised},
        {0.006, 1, IntervalFit::Rounded},
        {0.016, 2, IntervalFit::Rounded},
        {129.87, 12987, IntervalFit::AsGiven},
        {1e7, kMaxBreachSteps, IntervalFit::AsGiven},
        // A fraction of a step stays a rounding, however many steps.
        {1e6 + 0.001, 100000000, IntervalFit::Rounded},
        {1e7 - 0.004, kMaxBreachSteps, IntervalFit::Rounded},
        {1e7 + 0.01, kMaxBreachSteps, IntervalFit::Capped},
        {1e300, kMaxBreachSteps, IntervalFit::Capped},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.steps, StepsPerInterval(c.seconds)) << c.seconds;
        EXPECT_EQ(c.fit, FitOfInterval(c.seconds)) << c.seconds;
    }
}

TEST(Hydrograph, DefaultStrideIsTheLargestWithFiftyRowsBeforeThePeak) {
    const struct {
        std::int64_t peakStep;
        std::int64_t stride;
    } cases[] = {
        {0, 1},       {49, 1},       {50, 1},        {51, 1},      {100, 2},
        {101, 2},     {1490, 20},    {7390, 100},    {12987, 200}, {33369, 500},
        {49000, 500}, {49001, 1000}, {661268, 1000},
    };
    for (const auto& c : cases) EXPECT_EQ(c.stride, DefaultTableStride(c.peakStep)) << c.peakStep;
}

TEST(Hydrograph, DefaultSpacingOnAFastAndASlowCase) {
    const struct {
        HydrographInput in;
        std::int64_t peakStep;
        std::int64_t stride;
    } cases[] = {
        {HydrographInput{{500, 1, 0.5, 1, 0}}, 7390, 100},       // peak at 73.9 s: 1 s
        {HydrographInput{{200000, 10, 12, 4, 25}}, 33369, 500},  // peak at 333.69 s: 5 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stride);
        RowsSink table;
        const HydrographResult r = ComputeHydrograph(c.in, &table);
        ASSERT_TRUE(r.HasResult());
        EXPECT_EQ(c.peakStep, r.figures.peakStep);
        EXPECT_EQ(c.stride, r.tableStride);
        EXPECT_TRUE(r.tableStrideDefault);
        EXPECT_EQ(1, table.starts);
        ASSERT_FALSE(table.rows.empty());
        for (std::size_t i = 0; i < table.rows.size(); ++i)
            ASSERT_EQ(static_cast<std::int64_t>(i) * c.stride, table.rows[i].step);
        EXPECT_EQ((r.figures.steps - 1) / c.stride + 1, r.tableRows);
        std::size_t before = 0;
        for (const HydrographRow& row : table.rows) before += row.step < r.figures.peakStep;
        EXPECT_GE(before, kRowsBeforePeak);
    }
}

TEST(Hydrograph, DefaultSpacingFollowsALaterHigherPeak) {
    // A small reservoir behind a high dam: the first outflow peak (step
    // 1345) passes before the inflow ramp drives a higher one (step 10753).
    // The spacing for the first would be 0.2 s; the run's peak needs 2 s.
    const HydrographInput in = HydrographInput{{100, 10, 2, 2, 5}};
    const std::vector<HydrographRow> steps = AllSteps(in);
    for (const bool restartable : {true, false}) {
        SCOPED_TRACE(restartable);
        RowsSink table(restartable);
        const HydrographResult r = ComputeHydrograph(in, &table);
        ASSERT_TRUE(r.HasResult());
        EXPECT_EQ(10753, r.figures.peakStep);
        EXPECT_EQ(200, r.tableStride);
        EXPECT_TRUE(r.tableStrideDefault);
        EXPECT_EQ(restartable ? 2 : 1, table.starts);  // a pipe is never restarted
        EXPECT_EQ(200, table.stride);
        ASSERT_EQ(static_cast<std::size_t>((r.figures.steps - 1) / 200 + 1), table.rows.size());
        EXPECT_EQ(static_cast<std::int64_t>(table.rows.size()), r.tableRows);
        for (std::size_t i = 0; i < table.rows.size(); ++i)
            ExpectSameRow(steps[i * 200], table.rows[i]);
    }
}

TEST(Hydrograph, PlotIsThinnedEvenlyAndKeepsPeakAndEnd) {
    const HydrographResult r = ComputeHydrograph(HydrographInput{{10000, 5, 3, 2, 0}}, nullptr, HydrographRunOptions{1000, {}});
    EXPECT_EQ(0, r.tableStride);  // no table asked for
    const std::vector<HydrographRow>& plot = r.plot;
    EXPECT_GE(plot.size(), 1000u);
    EXPECT_LE(plot.size(), 2002u);
    EXPECT_EQ(0, plot.front().step);
    ExpectIncreasingSteps(plot);
    EXPECT_EQ(r.figures.steps - 1, plot.back().step);
    // Apart from the inserted peak and last rows the spacing is one stride,
    // a power of two steps.
    const std::int64_t stride = plot[1].step - plot[0].step;
    EXPECT_EQ(0, stride & (stride - 1));
    std::size_t off = 0;
    for (std::size_t i = 1; i < plot.size(); ++i)
        if (plot[i].step - plot[i - 1].step != stride) ++off;
    EXPECT_LE(off, 3u);  // around the peak (two gaps) and before the last row
}

TEST(Hydrograph, BreachPhaseRunsToThreeTimesThePeak) {
    const HydrographResult r = ComputeHydrograph(HydrographInput{{200000, 10, 12, 4, 25}}, nullptr);
    ASSERT_TRUE(r.HasResult());
    EXPECT_EQ(3 * r.figures.peakStep, r.breachPhaseEnd);
    const std::vector<HydrographRow>& phase = r.breachPhase;
    EXPECT_GE(phase.size(), 1000u);
    EXPECT_LE(phase.size(), 2001u);
    EXPECT_EQ(0, phase.front().step);
    ExpectIncreasingSteps(phase);
    EXPECT_LE(phase.back().step, r.breachPhaseEnd);
    EXPECT_GT(phase.back().step, r.breachPhaseEnd * 99 / 100);
    // Where the run ends before three times its peak, the phase is the run:
    // here a tiny reservoir whose outflow peaks in the last but one step.
    const HydrographResult shortRun = ComputeHydrograph(HydrographInput{{28, 15, 5, 2, 2}}, nullptr);
    ASSERT_TRUE(shortRun.HasResult());
    ASSERT_GT(3 * shortRun.figures.peakStep, shortRun.figures.steps);
    EXPECT_EQ(shortRun.figures.steps - 1, shortRun.breachPhaseEnd);
    EXPECT_EQ(shortRun.plot.size(), shortRun.breachPhase.size());
}

TEST(Hydrograph, StoppedRunIsNotOk) {
    RowsSink table;
    const HydrographResult r =
        ComputeHydrograph(HydrographInput{{1e-300, 1e-300, 1, 1, 1e300}}, &table);
    EXPECT_FALSE(r.HasResult());
    EXPECT_TRUE(std::isnan(r.figures.QBmax));
    EXPECT_TRUE(std::isnan(r.figures.BB));
}

// Every figure, series and volume of two results, bit for bit.
// Bit for bit, or every figure within `relative` and every step the same.
void ExpectSameResult(const HydrographResult& a, const HydrographResult& b, double relative = 0) {
    const RunFigures& f = a.figures;
    const RunFigures& g = b.figures;
    EXPECT_EQ(f.status, g.status);
    EXPECT_EQ(f.steps, g.steps);
    EXPECT_EQ(f.peakStep, g.peakStep);
    EXPECT_EQ(f.formationStep, g.formationStep);
    EXPECT_EQ(f.maxLevelStep, g.maxLevelStep);
    EXPECT_EQ(f.halfWidthStep, g.halfWidthStep);
    EXPECT_EQ(f.mostWidthStep, g.mostWidthStep);
    EXPECT_EQ(a.stepsBeforeTrapezoidal, b.stepsBeforeTrapezoidal);
    for (const auto& [x, y] : {std::pair{f.QBmax, g.QBmax}, {f.BB, g.BB}, {f.maxLevel, g.maxLevel},
                               {a.endLevel, b.endLevel}, {a.endApex, b.endApex},
                               {a.inflowVolume, b.inflowVolume},
                               {a.outflowVolume, b.outflowVolume},
                               {a.startVolume, b.startVolume}, {a.endVolume, b.endVolume},
                               {a.tableMaxOutflow, b.tableMaxOutflow},
                               {f.regressions.storagePeak, g.regressions.storagePeak}})
        EXPECT_TRUE(Close(x, y, relative)) << x << " " << y;
    // The balance is a small difference of the volumes: within `relative`
    // of them.
    EXPECT_TRUE(relative == 0 ? SameBits(a.balance, b.balance)
                              : std::fabs(a.balance - b.balance) <= relative * a.outflowVolume)
        << a.balance << " " << b.balance;
    EXPECT_TRUE(relative == 0 ? SameBits(a.relativeBalance, b.relativeBalance)
                              : std::fabs(a.relativeBalance - b.relativeBalance) <= relative)
        << a.relativeBalance << " " << b.relativeBalance;
    for (std::size_t i = 0; i < kRegressionCount; ++i)
        EXPECT_TRUE(Close(f.regressions.estimates[i], g.regressions.estimates[i], relative));
    EXPECT_EQ(a.tableStride, b.tableStride);
    EXPECT_EQ(a.tableStrideDefault, b.tableStrideDefault);
    EXPECT_EQ(a.tableRows, b.tableRows);
    EXPECT_EQ(a.breachPhaseEnd, b.breachPhaseEnd);
    for (const auto& [x, y] : {std::pair{&a.plot, &b.plot}, {&a.breachPhase, &b.breachPhase}}) {
        ASSERT_EQ(x->size(), y->size());
        for (std::size_t i = 0; i < x->size(); ++i) ExpectSameRow((*x)[i], (*y)[i], relative);
    }
}

// The cases of a lockstep run from a table, each with a sink of its own
// and its result by number; a case may fail at its third poll or in Done.
class JobsOfTable : public HydrographJobs {
public:
    struct Case {
        HydrographInput input;
        bool withTable = true;
        bool restartable = true;
        bool failInPoll = false;
        bool failInDone = false;
    };
    explicit JobsOfTable(const std::vector<Case>& cases)
        : sinks(cases.size()), results(cases.size()), failed(cases.size()), cases_(cases) {
        for (std::size_t i = 0; i < cases.size(); ++i)
            sinks[i] = std::make_unique<RowsSink>(cases[i].restartable);
    }
    bool Next(HydrographJob& job) override {
        if (next_ == cases_.size()) return false;
        const std::size_t i = next_++;
        job.id = i;
        job.input = cases_[i].input;
        job.table = cases_[i].withTable ? sinks[i].get() : nullptr;
        if (cases_[i].failInPoll)
            job.options.poll = [polls = 0]() mutable {
                if (++polls == 3) throw std::runtime_error("poll");
            };
        return true;
    }
    void Done(std::size_t id, HydrographResult& result) override {
        if (cases_[id].failInDone) throw std::runtime_error("done");
        results[id] = std::move(result);
        order.push_back(id);
    }
    void Failed(std::size_t id, std::exception_ptr error) override {
        try {
            std::rethrow_exception(error);
        } catch (const std::runtime_error& e) {
            failed[id] = e.what();
        }
    }

    std::vector<std::unique_ptr<RowsSink>> sinks;
    std::vector<HydrographResult> results;
    std::vector<std::string> failed;
    std::vector<std::size_t> order;

private:
    const std::vector<Case>& cases_;
    std::size_t next_ = 0;
};

// The lockstep run gives each case what ComputeHydrograph gives it, its
// table rows and restarts included, whatever its neighbours: the worked
// cases, a later higher peak (the default spacing restarted), a pipe (a
// first run without a table), a fixed interval, no table, invalid and
// non-finite inputs; and a case that fails drops out alone.
TEST(Hydrograph, LockstepRunsGiveEveryCaseItsSingleRunBitForBit) {
    std::vector<JobsOfTable::Case> cases;
    for (const auto& k : kWorkedCases) cases.push_back({{{k.Vw, k.HD, k.BK, k.mD, k.Qin}}});
    cases.push_back({{{100, 10, 2, 2, 5}}});
    cases.push_back({{{100, 10, 2, 2, 5}}, true, false});
    cases.push_back({{{10000, 5, 3, 2, 10}, 0.5}});
    cases.push_back({{{500, 1, 0.5, 1, 0}}, false});
    cases.push_back({{{0, 5, 3, 2, 0}}});
    cases.push_back({{{1e-300, 1e-300, 1, 1, 1e300}}});
    cases.push_back({{{10000, 5, 3, 2, 10}}, true, true, true});  // 278487 steps: polled 5 times
    cases.push_back({{{20000, 4, 2, 2, 0}}, true, true, false, true});
    cases.push_back({{{500, 5, 0.5, 1, 5}}, true, false});
    std::vector<HydrographResult> single;
    std::vector<RowsSink> singleSinks;
    for (const auto& c : cases) singleSinks.emplace_back(c.restartable);
    for (std::size_t i = 0; i < cases.size(); ++i)
        single.push_back(
            ComputeHydrograph(cases[i].input, cases[i].withTable ? &singleSinks[i] : nullptr));
    // The scalar stages bit for bit; the lane kernels that run here within
    // 1e-12 relative, every step the same, and bit for bit alike.
    std::vector<std::pair<int, LaneKernel>> runs = {
        {1, LaneKernel::Scalar}, {3, LaneKernel::Scalar}, {4, LaneKernel::Scalar},
        {8, LaneKernel::Scalar}};
    for (const LaneKernel kernel : {LaneKernel::Avx2, LaneKernel::Avx512})
        if (LaneKernelRuns(kernel)) runs.push_back({4, kernel});
    std::map<std::size_t, HydrographResult> lanes;
    for (const auto& [slots, kernel] : runs) {
        SCOPED_TRACE(testing::Message() << slots << " slots, " << LaneKernelName(kernel));
        const double relative = kernel == LaneKernel::Scalar ? 0 : 1e-12;
        JobsOfTable jobs(cases);
        ComputeHydrographs(jobs, slots, kernel);
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "case " << i);
            if (cases[i].failInPoll || cases[i].failInDone) {
                EXPECT_EQ(cases[i].failInPoll ? "poll" : "done", jobs.failed[i]);
                EXPECT_EQ(0, std::count(jobs.order.begin(), jobs.order.end(), i));
                continue;
            }
            EXPECT_EQ("", jobs.failed[i]);
            EXPECT_EQ(1, std::count(jobs.order.begin(), jobs.order.end(), i));
            ExpectSameResult(single[i], jobs.results[i], relative);
            const RowsSink& expected = singleSinks[i];
            const RowsSink& actual = *jobs.sinks[i];
            EXPECT_EQ(expected.starts, actual.starts);
            EXPECT_EQ(expected.stride, actual.stride);
            ASSERT_EQ(expected.rows.size(), actual.rows.size());
            for (std::size_t r = 0; r < expected.rows.size(); ++r)
                ExpectSameRow(expected.rows[r], actual.rows[r], relative);
            if (kernel == LaneKernel::Scalar) continue;
            if (lanes.count(i) == 0) {
                lanes[i] = std::move(jobs.results[i]);
            } else {
                ExpectSameResult(lanes[i], jobs.results[i]);
            }
        }
    }
    // The cases that make the test: a restart, a pipe's first run.
    EXPECT_EQ(2, singleSinks[5].starts);
    EXPECT_EQ(1, singleSinks[6].starts);
}

// The steps at which BB first reaches half and 90 % of its final value,
// as a plain observer of every step finds them (`steps` for the end
// state, -1 without a breach or a result); for a run alone with series of
// any size, whose rows the steps are resumed from, and in lockstep.
TEST(Hydrograph, GrowthStepsAreThoseOfEveryStep) {
    constexpr double HD = 8.107509275874774, BK = 3.2095561009103992, mD = 0.7349692585036236,
                     Qin = 2.4678684956783199;
    const struct {
        BreachCase values;
        std::int64_t half, most;  // as found below; 0 for "check only"
    } cases[] = {
        {{10000, 5, 3, 2, 0}, 0, 0},
        {{10000, 5, 3, 2, 10}, 0, 0},
        {{500, 1, 0.5, 1, 0}, 0, 0},
        {{500, 5, 0.5, 1, 5}, 0, 0},
        // The apex goes below the base with the last step only: both in the
        // end state, step 37954.
        {{460.9603836390296, HD, BK, mD, Qin}, 37954, 37954},
        // Below the base four steps before the end: 90 % with the last step.
        {{461.2, HD, BK, mD, Qin}, 37956, 37961},
        {{500, 10, 0.5, 1, 0}, -1, -1},  // the apex stops at 2.09 m: BB = 0
        {{0, 5, 3, 2, 0}, -1, -1},       // no result
    };
    std::vector<JobsOfTable::Case> jobCases;
    for (const auto& c : cases) jobCases.push_back({{c.values}, false});
    JobsOfTable jobs(jobCases);
    ComputeHydrographs(jobs);
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(testing::Message() << c.values.Vw << " " << c.values.HD << " " << c.values.Qin);
        std::vector<double> widths;
        double endWidth = 0;
        const BreachOutcome outcome = SimulateBreachCase(
            c.values, BreachRunControl{},
            [&](double, double, double, double, double z) {
                widths.push_back(BreachBottomWidth(z));
            },
            [&](double, double, double z) { endWidth = BreachBottomWidth(z); });
        const auto first = [&](double fraction) -> std::int64_t {
            if (!(endWidth > 0) || outcome.status != BreachStatus::Computed) return -1;
            for (std::size_t n = 0; n < widths.size(); ++n)
                if (widths[n] >= fraction * endWidth) return static_cast<std::int64_t>(n);
            return outcome.steps;
        };
        const std::int64_t half = first(0.5), most = first(0.9);
        if (c.half != 0) {
            EXPECT_EQ(c.half, half);
            EXPECT_EQ(c.most, most);
        }
        for (const std::size_t points : {std::size_t{1}, std::size_t{3}, kPlotPoints}) {
            SCOPED_TRACE(testing::Message() << points << " points");
            HydrographRunOptions options;
            options.plotPoints = points;
            const HydrographResult r = ComputeHydrograph(HydrographInput{c.values}, nullptr, options);
            EXPECT_EQ(half, r.figures.halfWidthStep);
            EXPECT_EQ(most, r.figures.mostWidthStep);
        }
        EXPECT_EQ(half, jobs.results[k].figures.halfWidthStep);
        EXPECT_EQ(most, jobs.results[k].figures.mostWidthStep);
    }
}

TEST(Hydrograph, FiguresFromTheRun) {
    // hb and hw from the run's end, the highest level and the model's
    // formation time, against a plain observer of the same run.
    const struct {
        HydrographInput in;
        bool aboveCrest;
        bool reachesBase;
    } cases[] = {
        {HydrographInput{{10000, 5, 3, 2, 0}}, false, true},
        {HydrographInput{{500, 1, 12, 4, 25}}, true, true},     // the level rises to 3.34 m
        {HydrographInput{{500, 10, 0.5, 1, 0}}, false, false},  // the apex stops at 2.09 m
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.values.Vw);
        double maxLevel = -1;
        std::int64_t maxStep = -1, n = 0;
        double zEnd = 0, hEnd = 0;
        double peak = 0, inflowAtPeak = 0;
        SimulateBreachCase(
            c.in.values, BreachRunControl{},
            [&](double, double Qi, double Q, double h, double) {
                if (Q > peak) {  // the first step with the largest outflow
                    peak = Q;
                    inflowAtPeak = Qi;
                }
                if (h > maxLevel) {
                    maxLevel = h;
                    maxStep = n;
                }
                ++n;
            },
            [&](double, double h, double z) {
                hEnd = h;
                zEnd = z;
            });
        const HydrographResult r = ComputeHydrograph(c.in, nullptr);
        ASSERT_TRUE(r.HasResult());
        EXPECT_EQ(std::max(maxLevel, hEnd), r.figures.maxLevel);
        if (hEnd <= maxLevel) {
            EXPECT_EQ(maxStep, r.figures.maxLevelStep);
        }
        EXPECT_EQ(c.aboveCrest, r.figures.maxLevel > c.in.values.HD + 0.001);
        EXPECT_EQ(c.reachesBase, r.stepsBeforeTrapezoidal < r.figures.steps);
        EXPECT_EQ(zEnd, r.endApex);
        EXPECT_EQ(hEnd, r.endLevel);

        const RegressionFigures& g = r.figures.regressions;
        const double hb = c.in.values.HD - std::max(zEnd, 0.0);
        EXPECT_EQ(hb, g.hb);
        EXPECT_EQ(hb, g.hw);  // the run starts at the crest
        // The regressions take the volume above the final breach bottom:
        // the storage curve's volume below it off where the breach stops
        // above the base.
        const BreachCalibration cal = CalibrateBreach(c.in.values.Vw, c.in.values.HD, c.in.values.BK);
        const double Vw =
            zEnd > 0 ? c.in.values.Vw - cal.alpha * std::pow(zEnd, cal.m) : c.in.values.Vw;
        EXPECT_EQ(Vw, g.volume);
        BreachCase above = c.in.values;
        above.Vw = Vw;
        const double peaks[] = {PeakFroehlich1995(Vw, hb),
                                PeakMacDonaldLangridgeMonopolis1984(Vw, hb), PeakWebby1996(Vw, hb),
                                PeakFroehlich2016(above, hb, hb)};
        EXPECT_EQ(peaks[0], Estimate(g, "Froehlich", 1995));
        EXPECT_EQ(peaks[1], Estimate(g, "MacDonald und Langridge-Monopolis", 1984));
        EXPECT_EQ(peaks[2], Estimate(g, "Webby", 1996));
        EXPECT_EQ(peaks[3], Estimate(g, "Froehlich", 2016));
        EXPECT_EQ(std::min({peaks[0], peaks[1], peaks[2], peaks[3]}), g.bandLow);
        EXPECT_EQ(std::max({peaks[0], peaks[1], peaks[2], peaks[3]}), g.bandHigh);
        EXPECT_EQ(r.figures.BB + hb * std::tan(kBreachSideAngle), g.widthModel);
        EXPECT_EQ(WidthFroehlich2008(Vw, hb, 1.3),
                  Estimate(g, "Froehlich", 2008, RegressionQuantity::Width));
        EXPECT_EQ(FormationTimeFroehlich2008(Vw, hb),
                  Estimate(g, "Froehlich", 2008, RegressionQuantity::FormationTime));
        // The breach share: QBmax less the inflow of the step with the
        // largest outflow.
        EXPECT_TRUE(SameBits(inflowAtPeak, g.inflowAtPeak));
        EXPECT_TRUE(SameBits(r.figures.QBmax - inflowAtPeak, g.breachShare));
    }
}

// The notes with their kinds as the pictures write them, no-break spaces
// as blanks.
std::vector<std::string> NoteLines(const std::vector<HydrographNote>& notes) {
    std::vector<std::string> lines;
    for (const HydrographNote& note : notes) {
        std::string line = NoteLine(note);
        for (std::size_t at; (at = line.find("\u00A0")) != std::string::npos;)
            line.replace(at, 2, " ");
        lines.push_back(line);
    }
    return lines;
}

const std::string kCrestNoteEnd =
    " über der Krone. Das Modell kennt keinen Abfluss über die übrige Krone; steigt der "
    "Wasserstand deutlich über sie, ist QBmax eine untere Schätzung.";

// Two fits of the same data apart by `factor` for a dam.
std::string SameDataNote(const std::string& factor) {
    return "Hinweis: Froehlich 1995 und Webby 1996, Anpassungen an dieselben Daten, liegen für "
           "diesen Damm um den Faktor " +
           factor +
           " auseinander: Er liegt außerhalb der Daten, auf denen sie beruhen, und der Vergleich "
           "ist unsicher.";
}

TEST(Hydrograph, NotesSayWhatTheRunContradicts) {
    const struct {
        HydrographInput in;
        std::vector<std::string> notes;
    } cases[] = {
        {HydrographInput{{10000, 5, 3, 2, 0}}, {}},
        // Rises of 0.07 mm and 9.6 mm in the first seconds of the inflow are
        // no note; 11.2 mm is.
        {HydrographInput{{10000, 5, 3, 2, 10}}, {}},
        {HydrographInput{{2000, 2, 6, 2, 2.2}}, {SameDataNote("2.29")}},
        {HydrographInput{{2000, 2, 6, 2, 2.3}},
         {"Hinweis: Der Wasserstand steigt über die Dammkrone: bis 2.011 m bei t = 63.57 s, 1.119 "
          "cm" +
              kCrestNoteEnd,
          SameDataNote("2.29")}},
        // The inflow dominates: the comparison takes the run with Qin = 0.
        {HydrographInput{{500, 1, 12, 4, 25}},
         {"Hinweis: Der Wasserstand steigt über die Dammkrone: bis 3.338 m bei t = 139.91 s, "
          "233.8 cm" +
              kCrestNoteEnd,
          "Hinweis: Der Zufluss bestimmt den Scheitel: zur Zeit des Maximums fließen 25.00 m³/s "
          "zu, 78.9 % von QBmax. Verglichen wird daher QBmax desselben Damms mit Qin = 0, "
          "0.6343 m³/s.",
          SameDataNote("2.83")}},
        {HydrographInput{{500, 10, 0.5, 1, 0}},
         {"Hinweis: Die Bresche erreicht die Dammbasis nicht: sie ist am Ende 7.911 m tief statt "
          "HD = 10 m, daher BB = 0.",
          SameDataNote("2.02")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.values.Qin);
        EXPECT_EQ(c.notes, NoteLines(HydrographNotes(c.in, ComputeHydrograph(c.in, nullptr).figures)));
    }
    // The value warnings, the calculator's texts, with their umlauts and
    // units for the pictures and back exactly in ASCII.
    HydrographInput warned = HydrographInput{{10000, 5, 3, 2, 0}};
    warned.warnings = {ValueRuleText(ValueVerdict::Warning, Quantity::HD),
                       ValueRuleText(ValueVerdict::Warning, Quantity::Qin)};
    const std::vector<HydrographNote> notes =
        HydrographNotes(warned, ComputeHydrograph(warned, nullptr).figures);
    EXPECT_EQ(
        (std::vector<std::string>{
            "Warnung: Dammhöhe HD außerhalb der vorgesehenen Anwendungsgrenzen (1 < HD < 10 "
            "m).",
            "Warnung: Hochwasserzufluss Qin außerhalb der vorgesehenen Anwendungsgrenzen (Qin "
            "< 25 m³/s)."}),
        NoteLines(notes));
    for (std::size_t k = 0; k < notes.size(); ++k) {
        EXPECT_EQ(NoteKind::Warning, notes[k].Kind());
        EXPECT_EQ(warned.warnings[k], AsciiText(notes[k].text));
    }
}

// A rise of the level above the crest is a note from 1 cm on, exactly: a
// level one double below HD + 1 cm is none. On a crest of 1 cm the level
// 0.02 m is 0.01 m above it exactly; no crest from 0.016 m up has such a
// level (1.01 - 1 is 0.010000000000000009), so that only there `>` and
// `>=` differ.
TEST(Hydrograph, TheCrestNoteBeginsAtOneCentimetre) {
    const HydrographInput in = HydrographInput{{500, 0.01, 0.5, 1, 0}};
    HydrographResult r = ComputeHydrograph(in, nullptr);
    ASSERT_TRUE(r.HasResult());
    const double atThreshold = 0.02;
    ASSERT_EQ(kCrestRiseNoted, atThreshold - in.values.HD);
    const struct {
        double level;
        bool noted;
    } cases[] = {{atThreshold, true},
                 {std::nextafter(atThreshold, 0.0), false},
                 {1.5, true},
                 {in.values.HD, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        r.figures.maxLevel = c.level;
        std::vector<HydrographNote> notes = HydrographNotes(in, r.figures);
        // So small a dam lies outside the regressions' data: that note aside.
        notes.erase(std::remove_if(notes.begin(), notes.end(),
                                   [](const HydrographNote& note) {
                                       return note.subject == NoteSubject::OutsideTheData;
                                   }),
                    notes.end());
        EXPECT_EQ(c.noted ? 1u : 0u, notes.size());
        if (!notes.empty()) {
            EXPECT_EQ(NoteSubject::CrestRise, notes[0].subject);
            EXPECT_EQ(NoteKind::Notice, notes[0].Kind());
        }
        std::ostringstream summary;
        WriteHydrographSummary(summary, in, r);
        EXPECT_EQ(c.noted,
                  summary.str().find("\nHinweis: Der Wasserstand steigt") != std::string::npos);
    }
    r.figures.maxLevel = atThreshold;
    EXPECT_NE(std::string::npos,
              NoteLine(HydrographNotes(in, r.figures)[0]).find("1.000\u00A0cm über der Krone"));
}

// Whether the breach reaches the base is decided by the apex after the
// last step: a run whose last step takes the apex below the base has BB > 0,
// so no note that it stays above, and its formation time is the end.
TEST(Hydrograph, TheFinalApexDecidesWhetherTheBreachReachesTheBase) {
    const HydrographInput above = HydrographInput{{500, 10, 0.5, 1, 0}};
    const HydrographResult stays = ComputeHydrograph(above, nullptr);
    ASSERT_EQ(stays.figures.steps, stays.stepsBeforeTrapezoidal);
    ASSERT_GT(stays.endApex, 0);
    // The same run, had its last step taken the apex below the base.
    BreachOutcome below;
    below.steps = stays.figures.steps;
    below.stepsBeforeTrapezoidal = stays.stepsBeforeTrapezoidal;
    below.endApex = -0.01;
    HydrographResult lastStep = stays;
    lastStep.figures.BB = BreachBottomWidth(below.endApex);
    lastStep.figures.formationStep = FormationStep(below);
    const HydrographResult reaches = ComputeHydrograph(HydrographInput{{10000, 5, 3, 2, 0}}, nullptr);
    // The label padded to 48 characters, then the value; the definition
    // beneath.
    const std::string label = "    des Modells" + std::string(36, ' ');
    const std::string reached =
        "\n      bis die Breschensohle die Dammbasis erreicht; die Bresche wird danach breiter\n";
    const struct {
        const char* what;
        const HydrographResult& r;
        std::int64_t formation;
        std::string line;
    } cases[] = {
        {"stays above", stays, -1,
         label + "-\n      die Breschensohle erreicht die Dammbasis nicht\n"},
        {"below after the last step", lastStep, stays.figures.steps,
         label + StepTimeText(stays.figures.steps) + " s" + reached},
        {"reaches the base", reaches, 6045, label + "60.45 s" + reached},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.formation, c.r.figures.formationStep);
        bool noted = false;
        for (const HydrographNote& note : HydrographNotes(above, c.r.figures))
            noted = noted || note.subject == NoteSubject::BaseNotReached;
        EXPECT_EQ(c.formation < 0, noted);
        std::ostringstream summary;
        WriteHydrographSummary(summary, above, c.r);
        EXPECT_NE(std::string::npos, summary.str().find("\n" + c.line)) << summary.str();
    }
}

TEST(Hydrograph, MassBalanceOfTheWorkedCases) {
    // The level update is an explicit Euler step on the storage curve:
    // V'(h) dh = (Qi - Qd) dt with V' = alpha m h^(m-1) taken at the start
    // of the step. With m > 1 the curve V = alpha h^m is convex, so the
    // stored volume falls by only V'(h)|dh| - V''(h) dh^2 / 2 - ... while
    // Q dt leaves through the breach: the balance is negative and close to
    // -sum V''(h) dh^2 / 2, an error of first order in the step. Qd (level)
    // and Q (outflow) are one formula written two ways and differ only by
    // rounding, about 1e-16 of Q per step.
    // The worked cases give -1.0e-6 to -4.0e-5 of the outflow volume (the
    // largest for the small reservoir with m = 2); 2e-4 bounds them with
    // room. The balance matches the curvature sum to 2e-5 (higher-order
    // terms, rounding); 1e-4 is the bound for that.
    for (const auto& k : kWorkedCases) {
        TRACE_CASE(k);
        const HydrographResult r =
            ComputeHydrograph(HydrographInput{{k.Vw, k.HD, k.BK, k.mD, k.Qin}}, nullptr);
        EXPECT_NEAR(k.Vw, r.startVolume, k.Vw * 1e-12);
        EXPECT_LT(r.balance, 0);
        EXPECT_LT(std::fabs(r.relativeBalance), 2e-4) << r.relativeBalance;
        EXPECT_EQ(r.balance / r.outflowVolume, r.relativeBalance);
        if (k.Qin == 0) {
            EXPECT_EQ(0.0, r.inflowVolume);
        }

        const BreachCalibration cal = CalibrateBreach(k.Vw, k.HD, k.BK);
        double previous = std::nan("");
        double curvature = 0;
        auto level = [&](double h) {
            if (!std::isnan(previous)) {
                const double dh = h - previous;
                curvature +=
                    0.5 * cal.alpha * cal.m * (cal.m - 1) * std::pow(previous, cal.m - 2) * dh * dh;
            }
            previous = h;
        };
        SimulateBreachCase(
            BreachCase{k.Vw, k.HD, k.BK, k.mD, k.Qin}, BreachRunControl{},
            [&](double, double, double, double h, double) { level(h); },
            [&](double, double h, double) { level(h); });
        EXPECT_NEAR(-curvature, r.balance, curvature * 1e-4);
    }
}

TEST(Regressions, AgainstThePublishedFormulas) {
    // Computed apart from this code, from the published formulas with
    // g = 9.81 m/s2, in 30-digit arithmetic (bc -l, x^y as e(y*l(x))):
    // Froehlich (1995) 0.607 Vw^0.295 hw^1.24; MacDonald and
    // Langridge-Monopolis (1984) 1.154 (Vw hw)^0.412; Webby (1996)
    // 0.0443 g^0.5 Vw^0.365 hw^1.405; Froehlich (2008) width
    // 0.27 K0 Vw^0.32 hb^0.04 with K0 = 1.3 and formation time
    // 63.2 (Vw / (g hb^2))^0.5.
    const struct {
        double Vw, h;
        double froehlich, macdonald, webby, width, formation;
    } cases[] = {
        {10000, 5, 67.594521254176481, 99.582139006243135, 38.396451159394802, 7.1328964061786911,
         403.56414150651179},
        {13802.5, 4.92, 72.863991197878486, 112.96867280776609, 42.221511839290197,
         7.9026400740566249, 481.83278797095364},
        {500, 1, 3.7965125719056472, 14.934182375455223, 1.3407946904907912, 2.5643512841657973,
         451.19842684495237},
        {200000, 7.5, 270.43849250638267, 404.34810075873069, 202.57005844393879,
         18.907720143705849, 1203.1958049198730},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Vw << " " << c.h);
        EXPECT_NEAR(c.froehlich, PeakFroehlich1995(c.Vw, c.h), c.froehlich * 1e-13);
        EXPECT_NEAR(c.macdonald, PeakMacDonaldLangridgeMonopolis1984(c.Vw, c.h),
                    c.macdonald * 1e-13);
        EXPECT_NEAR(c.webby, PeakWebby1996(c.Vw, c.h), c.webby * 1e-13);
        EXPECT_NEAR(c.width, WidthFroehlich2008(c.Vw, c.h, kFroehlichOvertopping), c.width * 1e-13);
        EXPECT_NEAR(c.formation, FormationTimeFroehlich2008(c.Vw, c.h), c.formation * 1e-13);
    }
}

// The six cases of the comparison: every regression computed here by hand
// from its published formula on the run's breach depth (hw = hb), each
// interval from Wahl's (2004) e and 2 Se, and where the model's figure lies
// in it. Froehlich 2016 as an independent computation gave it with the
// whole Vw, to four digits.
TEST(Regressions, SixCasesByHandWithTheirIntervals) {
    const double g = 9.81;
    const struct {
        BreachCase in;
        const char* froehlich2016;
    } cases[] = {
        {{10000, 5, 3, 2, 0}, "31.44"},    {{10000, 5, 3, 2, 10}, "31.44"},
        {{515, 1.32, 5.2, 1.33, 18.1}, "1.323"}, {{200000, 10, 12, 4, 25}, "211.5"},
        {{500, 1, 0.5, 1, 0}, "1.851"},    {{150000, 8, 3, 2, 5}, "210.9"},
    };
    // Wahl (2004): e and 2 Se, and the interval as a factor of the estimate
    // as the table rounds it.
    const struct {
        const char* authors;
        int year;
        RegressionQuantity quantity;
        double e, twoSe, low, high;
    } wahl[] = {
        {"Froehlich", 1995, RegressionQuantity::Peak, -0.04, 0.32, 0.53, 2.3},
        {"MacDonald und Langridge-Monopolis", 1984, RegressionQuantity::Peak, 0.13, 0.70, 0.15,
         3.7},
        {"Froehlich", 1995, RegressionQuantity::FormationTime, -0.22, 0.64, 0.38, 7.3},
        {"Froehlich", 1995, RegressionQuantity::Width, 0.01, 0.39, 0.40, 2.4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.Vw << " " << c.in.HD << " " << c.in.Qin);
        const HydrographResult r = ComputeHydrograph(HydrographInput{c.in}, nullptr);
        ASSERT_TRUE(r.HasResult());
        const RegressionFigures& f = r.figures.regressions;
        const double Vw = c.in.Vw;
        const double hb = f.hb;
        const double kH = hb < 6.1 ? 1 : std::pow(hb / 6.1, 1.0 / 8);
        const double Wavg = c.in.BK + c.in.mD * c.in.HD;
        const struct {
            const char* authors;
            int year;
            RegressionQuantity quantity;
            double byHand;
        } rows[] = {
            {"Froehlich", 1995, RegressionQuantity::Peak,
             0.607 * std::pow(Vw, 0.295) * std::pow(hb, 1.24)},
            {"MacDonald und Langridge-Monopolis", 1984, RegressionQuantity::Peak,
             1.154 * std::pow(Vw * hb, 0.412)},
            {"Webby", 1996, RegressionQuantity::Peak,
             0.0443 * std::sqrt(g) * std::pow(Vw, 0.365) * std::pow(hb, 1.405)},
            {"Froehlich", 2016, RegressionQuantity::Peak,
             0.0175 * 1.85 * kH * std::sqrt(g * Vw * hb * hb * hb / Wavg)},
            {"Froehlich", 1995, RegressionQuantity::Width,
             0.1803 * 1.4 * std::pow(Vw, 0.32) * std::pow(hb, 0.19)},
            {"Froehlich", 2008, RegressionQuantity::Width,
             0.27 * 1.3 * std::pow(Vw, 0.32) * std::pow(hb, 0.04)},
            {"Froehlich", 1995, RegressionQuantity::FormationTime,
             3600 * 0.00254 * std::pow(Vw, 0.53) / std::pow(hb, 0.9)},
            {"Froehlich", 2008, RegressionQuantity::FormationTime,
             63.2 * std::sqrt(Vw / (g * hb * hb))},
        };
        ASSERT_EQ(std::size(rows), kRegressionCount);
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << row.authors << " " << row.year);
            EXPECT_NEAR(row.byHand, Estimate(f, row.authors, row.year, row.quantity),
                        row.byHand * 1e-13);
        }
        EXPECT_EQ(c.froehlich2016, FourDigits(Estimate(f, "Froehlich", 2016)));

        // What each interval judges: the breach share (where the inflow
        // dominates, QBmax with Qin = 0), the model's width, its time to
        // 90 % of BB.
        const double compared[] = {
            f.inflowDominates ? f.storagePeak : f.breachShare, f.widthModel,
            static_cast<double>(r.figures.mostWidthStep) * 0.01};
        for (const auto& w : wahl) {
            SCOPED_TRACE(testing::Message() << w.authors << " " << w.year << " interval");
            std::size_t i = 0;
            while (i < kRegressionCount &&
                   !(kRegressions[i].authors == std::string(w.authors) &&
                     kRegressions[i].year == w.year && kRegressions[i].quantity == w.quantity))
                ++i;
            ASSERT_LT(i, kRegressionCount);
            const double estimate = f.estimates[i];
            const double low = estimate * std::pow(10.0, -w.e - w.twoSe);
            const double high = estimate * std::pow(10.0, -w.e + w.twoSe);
            EXPECT_NEAR(w.low, low / estimate, w.low * 0.02);
            EXPECT_NEAR(w.high, high / estimate, w.high * 0.02);
            const double x = compared[static_cast<std::size_t>(w.quantity)];
            const double z = (std::log10(x / estimate) + w.e) / (w.twoSe / 2);
            const double percentile = 100 * 0.5 * std::erfc(-z / std::sqrt(2.0));
            const IntervalPosition p = IntervalOfRow(r.figures, i);
            ASSERT_TRUE(p.given);
            EXPECT_NEAR(low, p.low, low * 1e-14);
            EXPECT_NEAR(high, p.high, high * 1e-14);
            EXPECT_EQ(x < low ? BandPosition::Below
                              : x > high ? BandPosition::Above : BandPosition::Inside,
                      p.position);
            EXPECT_NEAR(percentile, p.percentile, 1e-9);
        }
        // No interval where Wahl gives none.
        for (std::size_t i = 0; i < kRegressionCount; ++i) {
            const std::string name = RegressionName(kRegressions[i]);
            if (name == "Webby 1996" || name == "Froehlich 2016" || name == "Froehlich 2008") {
                EXPECT_FALSE(kRegressions[i].error.given) << name;
            }
        }
    }
}

// The verdict judges the breach share, QBmax less the inflow at the peak,
// against the widest prediction interval, the old span of the central
// estimates beside it; where the inflow dominates (from half of QBmax on),
// QBmax of the same dam with Qin = 0 takes the share's place.
TEST(Regressions, TheSpanJudgesTheBreachShare) {
    using P = BandPosition;
    const struct {
        BreachCase in;
        P qbmax;  // where QBmax alone would lie in the span
        P span;   // where the compared figure lies in the span
        P verdict;
        bool dominated;
    } cases[] = {
        // Inflow-dominated: QBmax above the span; with Qin = 0 below the interval.
        {{515, 1.32, 5.2, 1.33, 18.1}, P::Above, P::Inside, P::Below, true},
        {{10000, 5, 3, 2, 10}, P::Inside, P::Inside, P::Inside, false},
        {{500, 1, 0.5, 1, 0}, P::Inside, P::Inside, P::Inside, false},  // the share is QBmax
        {{10000, 5, 3, 2, 0}, P::Inside, P::Inside, P::Inside, false},
        {{200000, 8, 0.5, 1, 0}, P::Above, P::Above, P::Inside, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.Vw << " " << c.in.HD << " " << c.in.Qin);
        const HydrographResult r = ComputeHydrograph(HydrographInput{c.in}, nullptr);
        ASSERT_TRUE(r.HasResult());
        const RegressionFigures& g = r.figures.regressions;
        EXPECT_EQ(c.qbmax, PositionInBand(r.figures.QBmax, g.bandLow, g.bandHigh));
        EXPECT_EQ(c.span, g.bandPosition);
        EXPECT_EQ(c.verdict, g.position);
        EXPECT_EQ(c.dominated, g.inflowDominates);
        EXPECT_EQ(c.in.Qin == 0, g.breachShare == r.figures.QBmax);
        EXPECT_EQ(c.dominated ? g.storagePeak : g.breachShare, g.peakCompared);
    }

    // At the edges: the span and the interval hold both, the inflow
    // dominates from half on.
    const BreachCase in{10000, 5, 3, 2, 0};
    const RegressionFigures span = CompareWithRegressions(in, BreachEnd{1, 0, 0, 0});
    const std::size_t v = VerdictRow();
    const IntervalPosition interval =
        PositionInInterval(span.estimates[v], kRegressions[v].error, 1);
    const struct {
        double QBmax, inflow;
        BandPosition span, verdict;
        bool dominated;
    } edges[] = {
        {span.bandLow, 0, P::Inside, P::Inside, false},
        {std::nextafter(span.bandLow, 0.0), 0, P::Below, P::Inside, false},
        {span.bandHigh, 0, P::Inside, P::Inside, false},
        {std::nextafter(span.bandHigh, 1e9), 0, P::Above, P::Inside, false},
        {interval.low, 0, P::Below, P::Inside, false},
        {std::nextafter(interval.low, 0.0), 0, P::Below, P::Below, false},
        {interval.high, 0, P::Above, P::Inside, false},
        {std::nextafter(interval.high, 1e9), 0, P::Above, P::Above, false},
        {80, 40, P::Inside, P::Inside, true},
        {80, std::nextafter(40.0, 0.0), P::Inside, P::Inside, false},
        {10, 12, P::Below, P::Below, true},  // more inflow than outflow: a share below 0
    };
    for (const auto& e : edges) {
        SCOPED_TRACE(testing::Message() << e.QBmax << " " << e.inflow);
        const RegressionFigures g = CompareWithRegressions(in, BreachEnd{e.QBmax, 0, 0, e.inflow});
        EXPECT_EQ(e.QBmax - e.inflow, g.breachShare);
        EXPECT_EQ(e.inflow, g.inflowAtPeak);
        EXPECT_EQ(e.span, g.bandPosition);
        EXPECT_EQ(e.verdict, g.position);
        EXPECT_EQ(e.dominated, g.inflowDominates);
    }
}

// The lines of `summary` from the one that begins with `first` up to the
// one before the line that begins with `next`.
std::vector<std::string> SummarySection(const std::string& summary, const std::string& first,
                                        const std::string& next) {
    std::vector<std::string> lines;
    std::istringstream in(summary);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(first, 0) == 0) inside = true;
        if (inside && line.rfind(next, 0) == 0) break;
        if (inside) lines.push_back(line);
    }
    return lines;
}

TEST(Regressions, TheSummaryStatesTheVerdictWithItsDefinitions) {
    const struct {
        BreachCase in;
        std::vector<std::string> lines;
    } cases[] = {
        {{515, 1.32, 5.2, 1.33, 18.1},
         {"  Spannweite der vier zentralen Schaetzungen: 1.323 bis 16.95 m3/s;",
          "  Froehlich 1995 und Webby 1996 beruhen auf denselben Daten.",
          "  Die Regressionen schaetzen den Abfluss aus dem Speicher; QBmax enthaelt auch den",
          "  Zufluss, der durch die Bresche fliesst. Verglichen wird daher der Breschenanteil,",
          "  wo der Zufluss den Scheitel bestimmt, QBmax desselben Damms mit Qin = 0:",
          "    QBmax des Modells                              22.94 m3/s  groesster Abfluss eines Zeitschritts",
          "    Zufluss zur Zeit des Maximums Qi               18.10 m3/s  im Zeitschritt von QBmax",
          "    Breschenanteil QBmax - Qi                      4.837 m3/s  was der Speicher beim Maximum abgibt",
          "    QBmax desselben Damms mit Qin = 0              1.591 m3/s  nur aus dem Speicher (zweite Rechnung)",
          "  QBmax mit Qin = 0 liegt unterhalb des weitesten Prognoseintervalls (MacDonald",
          "  Langridge-Monopolis 1984) und innerhalb der Spannweite der vier zentralen",
          "  Schaetzungen.",
          "Hinweis: Der Zufluss bestimmt den Scheitel: zur Zeit des Maximums fliessen 18.10 m3/s",
          "         zu, 78.9 % von QBmax. Verglichen wird daher QBmax desselben Damms mit Qin = 0,",
          "         1.591 m3/s.",
          "Hinweis: Froehlich 1995 und Webby 1996, Anpassungen an dieselben Daten, liegen fuer",
          "         diesen Damm um den Faktor 2.7 auseinander: Er liegt ausserhalb der Daten, auf",
          "         denen sie beruhen, und der Vergleich ist unsicher.",
          "Hinweis: Die Regressionen sind an Bruechen meist groesserer Daemme angepasst (Wahl 2004:",
          "         108 Fallstudien, etwa drei Viertel unter 15 m hoch, wenige kleine Speicher);",
          "         fuer kleine Daemme sind sie ausserhalb ihrer Daten verwendet."}},
        {{10000, 5, 3, 2, 0},
         {"  Spannweite der vier zentralen Schaetzungen: 31.44 bis 99.58 m3/s;",
          "  Froehlich 1995 und Webby 1996 beruhen auf denselben Daten.",
          "  Die Regressionen schaetzen den Abfluss aus dem Speicher; QBmax enthaelt auch den",
          "  Zufluss, der durch die Bresche fliesst. Verglichen wird daher der Breschenanteil,",
          "  wo der Zufluss den Scheitel bestimmt, QBmax desselben Damms mit Qin = 0:",
          "    QBmax des Modells                              35.58 m3/s  groesster Abfluss eines Zeitschritts",
          "    Zufluss zur Zeit des Maximums Qi               0 m3/s      im Zeitschritt von QBmax",
          "    Breschenanteil QBmax - Qi                      35.58 m3/s  was der Speicher beim Maximum abgibt",
          "    QBmax desselben Damms mit Qin = 0              35.58 m3/s  nur aus dem Speicher (zweite Rechnung)",
          "  Der Breschenanteil liegt innerhalb des weitesten Prognoseintervalls (MacDonald",
          "  Langridge-Monopolis 1984) und innerhalb der Spannweite der vier zentralen",
          "  Schaetzungen.",
          "Hinweis: Die Regressionen sind an Bruechen meist groesserer Daemme angepasst (Wahl 2004:",
          "         108 Fallstudien, etwa drei Viertel unter 15 m hoch, wenige kleine Speicher);",
          "         fuer kleine Daemme sind sie ausserhalb ihrer Daten verwendet."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in.Vw);
        const HydrographInput in{c.in};
        std::ostringstream out;
        WriteHydrographSummary(out, in, ComputeHydrograph(in, nullptr));
        EXPECT_EQ(c.lines, SummarySection(out.str(), "  Spannweite der vier zentralen",
                                          "  Mittlere Breschenbreite"));
        for (const char ch : out.str()) ASSERT_EQ(0, static_cast<unsigned char>(ch) & 0x80);
    }
}

TEST(Texts, PlainAsciiForTheConsoleAndUmlautsForThePictures) {
    EXPECT_EQ("Hoehe der Breschensohle, Uebersicht, gross, 20 Grad, 5 m3/s, beta, a - b, x y ?",
              AsciiText("Höhe der Breschensohle, Übersicht, groß, 20°, 5 m³/s, β, a − b, "
                        "x\u00A0y \u20AC"));
    // Every value warning of the calculator comes back exactly.
    for (const Quantity quantity : kCaseQuantities) {
        const std::string text = ValueRuleText(ValueVerdict::Warning, quantity);
        EXPECT_EQ(text, AsciiText(WithUmlauts(text))) << text;
        EXPECT_NE(text, WithUmlauts(text)) << text;
    }
    EXPECT_EQ("Stauvolumen Vw außerhalb (500 < Vw < 200'000 m³), m30, Dammhöhe, m³/s.",
              WithUmlauts("Stauvolumen Vw ausserhalb (500 < Vw < 200'000 m3), m30, Dammhoehe, "
                          "m3/s."));
    // A text that would not come back is left as it is.
    EXPECT_EQ("ausser ungültig", WithUmlauts("ausser ungültig"));

    const struct {
        double x;
        const char* fixed;  // three significant digits, no exponent
        const char* percent;
    } numbers[] = {
        {-0.038, "-0.038", "-0.038 %"},
        {0.00388, "0.00388", "0.00388 %"},
        {-2.21e-05, "-0.0000221", "< 0.001 %"},
        {0.000999, "0.000999", "< 0.001 %"},
        {0.0009996, "0.001", "< 0.001 %"},
        {0.001, "0.001", "0.001 %"},
        {0, "0", "0 %"},
        {12345.6, "12346", "12346 %"},
    };
    for (const auto& n : numbers) {
        EXPECT_EQ(n.fixed, FixedSignificant(n.x, 3)) << n.x;
        EXPECT_EQ(n.percent, PercentText(n.x)) << n.x;
    }
    const struct {
        const char* number;
        const char* grouped;
    } groups[] = {{"812000", "812'000"}, {"4208000", "4'208'000"},  {"13802.5", "13'802.5"},
                  {"-36330", "-36'330"}, {"1019", "1019"},          {"10000", "10'000"},
                  {"515.0", "515.0"},    {"2.500e+20", "2.500e+20"}};
    for (const auto& g : groups) EXPECT_EQ(g.grouped, GroupedDigits(g.number));

    // Characters, not bytes: "über fünf" is 9 of them.
    EXPECT_EQ((std::vector<std::string>{"über fünf", "   drei", "   vier"}),
              WrappedLines("über fünf drei vier", 9, 3));
    EXPECT_EQ((std::vector<std::string>{"ab", "  Langeswortohneende", "  c\u00A0d"}),
              WrappedLines("ab Langeswortohneende c\u00A0d", 6, 2));
}

// A locale that writes 1234.5 as "1.234,5", to show that the formats
// ignore the global one.
struct GermanPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

// Splits a line at `separator`.
std::vector<std::string> Fields(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find(separator, from);
        fields.push_back(line.substr(from, at - from));
        if (at == std::string::npos) return fields;
        from = at + 1;
    }
}

double ReadNumber(std::string field, char decimal) {
    std::replace(field.begin(), field.end(), decimal, '.');
    double value = std::nan("");
    const auto result = std::from_chars(field.data(), field.data() + field.size(), value);
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == field.data() + field.size()) << field;
    return value;
}

TEST(HydrographCsv, BothFormatsReadBackExactly) {
    const HydrographInput in = HydrographInput{{10000, 5, 3, 2, 10}, 10};
    const struct {
        NumberFormat format;
        char separator, decimal;
        const char* secondRow;
    } formats[] = {
        {NumberFormat::Point, ',', '.',
         "10,0.9999999999999831,2.1459893649713595,4.998834143918556,3.149536187482334,0"},
        {NumberFormat::Comma, ';', ',',
         "10;0,9999999999999831;2,1459893649713595;4,998834143918556;3,149536187482334;0"},
    };
    for (const auto& f : formats) {
        SCOPED_TRACE(f.separator);
        RowsSink rows;
        ComputeHydrograph(in, &rows);
        const std::locale previous =
            std::locale::global(std::locale(std::locale(), new GermanPunct));
        StringCsv csv(f.format);
        const HydrographResult r = ComputeHydrograph(in, &csv);
        std::locale::global(previous);

        const std::string text = csv.Text();
        EXPECT_EQ(std::string::npos, text.find('\r'));
        ASSERT_EQ('\n', text.back());
        std::istringstream lines(text);
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(Fields("Zeit t [s],Zufluss Qi [m3/s],Abfluss Q [m3/s],Wasserstand h [m],"
                         "Hoehe der Breschensohle z [m],Breschensohlbreite [m]",
                         ','),
                  Fields(line, f.separator));
        std::size_t row = 0;
        while (std::getline(lines, line)) {
            ASSERT_LT(row, rows.rows.size());
            if (row == 1) {
                EXPECT_EQ(f.secondRow, line);
            }
            const HydrographRow& expected = rows.rows[row];
            const std::vector<std::string> fields = Fields(line, f.separator);
            ASSERT_EQ(6u, fields.size()) << line;
            // The time from the step index, exactly: 10 s steps are whole.
            EXPECT_EQ(std::to_string(expected.step / 100), fields[0]);
            const double values[] = {expected.Qi, expected.Q, expected.h, expected.z,
                                     BreachBottomWidth(expected.z)};
            for (std::size_t c = 0; c < 5; ++c)
                EXPECT_TRUE(SameBits(values[c], ReadNumber(fields[c + 1], f.decimal)))
                    << fields[c + 1];
            ++row;
        }
        EXPECT_EQ(rows.rows.size(), row);
        EXPECT_EQ(static_cast<std::int64_t>(row), r.tableRows);
    }
}

TEST(HydrographCsv, NumberTexts) {
    const struct {
        double x;
        const char* roundTrip;
        const char* four;  // zeros at the end kept: four digits, all alike
        const char* shortFour;
    } numbers[] = {
        {0, "0", "0", "0"},
        {200000, "200000", "200000", "200000"},
        {0.5, "0.5", "0.5000", "0.5"},
        {0.1 + 0.2, "0.30000000000000004", "0.3000", "0.3"},
        {1e-300, "1e-300", "1.000e-300", "1.000e-300"},
        {2.5e20, "2.5e+20", "2.500e+20", "2.500e+20"},
        {4.95, "4.95", "4.950", "4.95"},
        {5, "5", "5.000", "5"},
        {38.396451159394802, "38.3964511593948", "38.40", "38.4"},
        {112.96, "112.96", "113.0", "113"},
        {14509.37, "14509.37", "14510", "14510"},
        {35.582921259476464, "35.582921259476464", "35.58", "35.58"},
        {9.99961, "9.99961", "10.00", "10"},
        {999.96, "999.96", "1000", "1000"},
        {0.00099996, "0.00099996", "0.001000", "0.001"},
        {0.000257949, "0.000257949", "0.0002579", "0.0002579"},
        {-0.0382, "-0.0382", "-0.03820", "-0.0382"},
        {6.867e-05, "0.00006867", "6.867e-05", "6.867e-05"},
        {-35.582921259476464, "-35.582921259476464", "-35.58", "-35.58"},
    };
    for (const auto& n : numbers) {
        EXPECT_EQ(n.roundTrip, RoundTripText(n.x));
        EXPECT_EQ(n.four, FourDigits(n.x)) << n.roundTrip;
        EXPECT_EQ(n.shortFour, ShortFourDigits(n.x)) << n.roundTrip;
    }
    const struct {
        std::int64_t step;
        const char* point;
        const char* comma;
    } times[] = {
        {0, "0", "0"},
        {1, "0.01", "0,01"},
        {50, "0.5", "0,5"},
        {1000, "10", "10"},
        {14509, "145.09", "145,09"},
        {16270734, "162707.34", "162707,34"},
        {1000000000, "10000000", "10000000"},
    };
    for (const auto& t : times) {
        EXPECT_EQ(t.point, StepTimeText(t.step));
        EXPECT_EQ(t.comma, StepTimeText(t.step, ','));
    }
}

TEST(HydrographSvg, CoordinatesAsPrintfWritesThemInTheCLocale) {
    const struct {
        double x;
        const char* text;
    } coordinates[] = {
        {0, "0.00"},       {80, "80.00"},     {123.456, "123.46"},
        {0.125, "0.12"},   {0.375, "0.38"},   {2.675, "2.67"},  // exact ties, stored values
        {-0.004, "-0.00"}, {-12.5, "-12.50"}, {1e7 / 3, "3333333.33"},
    };
    for (const auto& c : coordinates) {
        EXPECT_EQ(c.text, PixelText(c.x));
        char printed[64];
        std::snprintf(printed, sizeof printed, "%.2f", c.x);
        EXPECT_EQ(printed, PixelText(c.x));
    }
}

TEST(HydrographSvg, NiceTickSteps) {
    const struct {
        double max;
        int divisions;
        double step;
    } cases[] = {
        {1325.01, 7, 200},  {38.43, 6, 5},      {5.4, 6, 1}, {1.08, 6, 0.2},
        {162707, 7, 20000}, {0.003, 6, 0.0005}, {0, 6, 1},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.step, NiceTickStep(c.max, c.divisions)) << c.max;
}

// The start tag that begins with `prefix` (up to its '>'), "" if none.
// Plain search: std::regex recurses per character and overflows the stack
// on a long points list.
std::string StartTag(const std::string& svg, const std::string& prefix, std::size_t from = 0) {
    const std::size_t begin = svg.find(prefix, from);
    if (begin == std::string::npos) return "";
    return svg.substr(begin, svg.find('>', begin) + 1 - begin);
}

// The points of the polyline with the given id, as x, y pairs.
std::vector<std::pair<double, double>> PolylinePoints(const std::string& svg,
                                                      const std::string& id) {
    std::vector<std::pair<double, double>> points;
    std::istringstream list(XmlAttribute(StartTag(svg, "<polyline id=\"" + id + "\""), "points"));
    std::string pair;
    while (list >> pair) {
        const std::size_t comma = pair.find(',');
        points.emplace_back(std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1)));
    }
    return points;
}

// The frame of the panel whose drawing begins at `from`.
struct Frame {
    double left, top, right, bottom;
};

Frame PanelFrame(const std::string& svg, std::size_t from) {
    const std::size_t at = svg.rfind("<rect", svg.find("fill=\"none\" stroke=\"#333333\"", from));
    const std::string frame = svg.substr(at, svg.find('>', at) + 1 - at);
    const double x = std::stod(XmlAttribute(frame, "x")), y = std::stod(XmlAttribute(frame, "y"));
    return {x, y, x + std::stod(XmlAttribute(frame, "width")),
            y + std::stod(XmlAttribute(frame, "height"))};
}

TEST(HydrographSvg, TwoPanelsWithBandCrestAndPeak) {
    const HydrographInput in = HydrographInput{{10000, 5, 3, 2, 0}};
    const HydrographResult r = ComputeHydrograph(in, nullptr);
    std::ostringstream out;
    WriteHydrographSvg(out, in, r);
    const std::string svg = out.str();
    EXPECT_EQ("", XmlFault(svg));
    const std::string root = StartTag(svg, "<svg ");
    EXPECT_EQ("http://www.w3.org/2000/svg", XmlAttribute(root, "xmlns"));
    EXPECT_EQ("960", XmlAttribute(root, "width"));
    EXPECT_EQ("0 0 960 " + XmlAttribute(root, "height"), XmlAttribute(root, "viewBox"));
    // The texts as a browser reads them, in UTF-8.
    const std::vector<std::string> legend = {
        "Abfluss Q durch die Bresche",
        "Zufluss Qi",
        "Wasserstand h (rechts)",
        "Höhe der Breschensohle (rechts)",
        "Dammkrone HD (rechts)",
        "Maximum QBmax",
        "Spannweite der vier zentralen Schätzungen (Spitzenabfluss)",
        "Prognoseintervalle nach Wahl (2004), Striche links: Froehlich 1995, MacDonald "
        "Langridge-Monopolis 1984; das weiteste urteilt"};
    EXPECT_EQ(legend, SvgTextsIn(svg, "legende"));
    const std::vector<std::string> band = {
        "Spannweite der vier zentralen Schätzungen: 31.44 bis 99.58 m³/s (reicht "
        "höher)"};
    EXPECT_EQ(band, SvgTextsIn(svg, "band"));
    EXPECT_EQ(band, SvgTextsIn(svg, "band-phase"));
    EXPECT_EQ(std::vector<std::string>{"Dammkrone HD = 5 m"}, SvgTextsIn(svg, "krone"));
    // The peak's time in seconds and in the unit of its panel's axis.
    EXPECT_EQ((std::vector<std::string>{"QBmax = 35.58 m³/s bei t = 129.87 s (2.164 min)",
                                        "Breschenanteil 35.58 m³/s: im Intervall"}),
              SvgTextsIn(svg, "spitze"));
    EXPECT_EQ((std::vector<std::string>{"QBmax = 35.58 m³/s bei t = 129.87 s",
                                        "Breschenanteil 35.58 m³/s: im Intervall"}),
              SvgTextsIn(svg, "spitze-phase"));
    // No note of the run; where the regressions come from, always.
    const std::vector<std::string> origin = SvgTextsIn(svg, "hinweise");
    ASSERT_FALSE(origin.empty());
    EXPECT_EQ(0u, origin[0].rfind("Hinweis: Die Regressionen sind an Brüchen", 0));
    std::vector<std::string> all;
    for (const SvgText& t : SvgTexts(svg)) all.push_back(t.text);
    const struct {
        const char* text;
        long count;
    } texts[] = {
        {"Breschenganglinie QUARVENIK", 1},
        {"Vw = 10'000 m³, HD = 5 m, BK = 3 m, mD = 2, Qin = 0 m³/s", 1},
        {"Ganze Rechnung, bis der Abfluss nach dem Maximum höchstens 0.1 m³/s über dem Zufluss "
         "liegt",
         1},
        {"Breschenphase: Beginn bis zur dreifachen Zeit des Maximums", 1},
        {"Zeit t [min] ab Beginn der Bresche", 1},
        {"Zeit t [s] ab Beginn der Bresche", 1},
        {"Abfluss Q, Zufluss Qi [m³/s]", 2},
        {"Wasserstand h, Höhe der Breschensohle [m]", 2},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.count, std::count(all.begin(), all.end(), t.text)) << t.text;

    for (const std::string suffix : {"", "-phase"}) {
        SCOPED_TRACE(suffix);
        const std::size_t panel = svg.find("<g id=\"band" + suffix + "\">");
        ASSERT_NE(std::string::npos, panel);
        const Frame f = PanelFrame(svg, panel);
        EXPECT_EQ(80, f.left);
        EXPECT_EQ(880, f.right);
        const auto& rows = suffix.empty() ? r.plot : r.breachPhase;
        for (const char* id : {"abfluss", "zufluss", "wasserstand", "sohle"}) {
            SCOPED_TRACE(id);
            const auto points = PolylinePoints(svg, id + suffix);
            ASSERT_EQ(rows.size(), points.size());
            for (std::size_t i = 0; i < points.size(); ++i) {
                EXPECT_GE(points[i].first, f.left);
                EXPECT_LE(points[i].first, f.right);
                EXPECT_GE(points[i].second, f.top);
                EXPECT_LE(points[i].second, f.bottom);
                if (i > 0) {
                    EXPECT_LT(points[i - 1].first, points[i].first);
                }
            }
        }
        // The band: a shaded rect from the lower edge (Froehlich 2016, 31.4
        // of an axis to 80) up to the top of the frame, where it is cut.
        const std::string band = StartTag(svg, "<rect", panel);
        const double bandTop = std::stod(XmlAttribute(band, "y"));
        const double bandBottom = bandTop + std::stod(XmlAttribute(band, "height"));
        EXPECT_DOUBLE_EQ(f.top, bandTop);
        const double lowest = PeakFroehlich2016({10000, 5, 3, 2, 0}, 5, 5);
        EXPECT_NEAR(f.bottom - lowest / 80 * (f.bottom - f.top), bandBottom, 0.006);
        // The crest at 5 m of a level axis to 8 m (as many divisions as
        // the outflow axis: 8 of 1 m and of 10 m3/s).
        const std::string crest =
            StartTag(svg, "<line", svg.find("<g id=\"krone" + suffix + "\">"));
        EXPECT_NEAR(f.bottom - 5.0 / 8 * (f.bottom - f.top), std::stod(XmlAttribute(crest, "y1")),
                    0.006);
        // The marker is a point of the outflow curve, and none lies higher.
        const std::string marker =
            StartTag(svg, "<circle", svg.find("<g id=\"spitze" + suffix + "\">"));
        const std::pair<double, double> peak(std::stod(XmlAttribute(marker, "cx")),
                                             std::stod(XmlAttribute(marker, "cy")));
        const auto outflow = PolylinePoints(svg, "abfluss" + suffix);
        EXPECT_NE(outflow.end(), std::find(outflow.begin(), outflow.end(), peak));
        for (const auto& p : outflow) ASSERT_GE(p.second, peak.second);
    }
}

// The label names the figure compared with; where that is QBmax with
// Qin = 0, a mark on the picture shows it too, on the same axis as QBmax.
TEST(HydrographSvg, TheComparedFigureIsMarkedWhereTheLabelNamesIt) {
    struct Case {
        BreachCase values;
        bool storageOnly;
    };
    for (const Case& c : {Case{{515, 1.32, 5.2, 1.33, 18.1}, true},
                          Case{{10000, 5, 3, 2, 10}, false}, Case{{10000, 5, 3, 2, 0}, false}}) {
        SCOPED_TRACE(c.values.Vw);
        const HydrographInput in{c.values};
        const HydrographResult r = ComputeHydrograph(in, nullptr);
        ASSERT_EQ(c.storageOnly, r.figures.regressions.inflowDominates);
        std::ostringstream out;
        WriteHydrographSvg(out, in, r);
        const std::string svg = out.str();
        const std::vector<std::string> legend = SvgTextsIn(svg, "legende");
        EXPECT_EQ(c.storageOnly, std::find(legend.begin(), legend.end(),
                                           "QBmax mit Qin = 0 (verglichen)") != legend.end());
        for (const std::string suffix : {"", "-phase"}) {
            const std::size_t group = svg.find("<g id=\"spitze" + suffix + "\">");
            ASSERT_NE(std::string::npos, group);
            const std::size_t end = svg.find("</g>", group);
            const std::size_t square = svg.find("<rect", group);
            ASSERT_EQ(c.storageOnly, square < end) << suffix;
            if (!c.storageOnly) continue;
            // Its middle on the same linear axis as the dot of QBmax, from 0.
            const std::string dot = StartTag(svg, "<circle", group);
            const std::string mark = StartTag(svg, "<rect", group);
            const double peakY = std::stod(XmlAttribute(dot, "cy"));
            const double markY = std::stod(XmlAttribute(mark, "y")) + 4;
            const Frame f = PanelFrame(svg, svg.find("<g id=\"band" + suffix + "\">"));
            EXPECT_NEAR(r.figures.regressions.storagePeak / r.figures.QBmax,
                        (f.bottom - markY) / (f.bottom - peakY), 0.01);
            EXPECT_EQ(XmlAttribute(dot, "cx"),
                      PixelText(std::stod(XmlAttribute(mark, "x")) + 4));
        }
    }
}

std::size_t Utf8Length(const std::string& text) {
    std::size_t n = 0;
    for (const char ch : text) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

std::string WithBlanks(std::string text) {
    for (std::size_t at; (at = text.find("\u00A0")) != std::string::npos;) text.replace(at, 2, " ");
    return text;
}

// The peak's label, its two lines' width estimated as a generous 7.2 px a
// character of 13 px sans-serif: inside its panel's frame, its time in the
// unit of the panel's time axis, no point of a curve of the panel inside it,
// and beside its dot or joined to it by a leader. The five cases of the
// examples, a peak late in the run, peaks half-way and one panel.
TEST(HydrographSvg, ThePeakLabelKeepsClearOfTheCurves) {
    const HydrographInput cases[] = {
        HydrographInput{{500, 1, 0.5, 1, 0}},          HydrographInput{{10000, 5, 3, 2, 0}},
        HydrographInput{{200000, 10, 12, 4, 25}},      HydrographInput{{200000, 1, 12, 4, 25}},
        HydrographInput{{515, 1.32, 5.2, 1.33, 18.1}}, HydrographInput{{10, 10, 2, 2, 5}},
        HydrographInput{{100, 10, 2, 2, 5}},           HydrographInput{{100, 5, 2, 2, 5}},
        HydrographInput{{500, 8, 0.5, 1, 20}},
    };
    for (const HydrographInput& in : cases) {
        SCOPED_TRACE(testing::Message()
                     << in.values.Vw << " " << in.values.HD << " " << in.values.Qin);
        const HydrographResult r = ComputeHydrograph(in, nullptr);
        std::ostringstream out;
        WriteHydrographSvg(out, in, r);
        const std::string svg = out.str();
        for (const std::string suffix : {"", "-phase"}) {
            const std::size_t group = svg.find("<g id=\"spitze" + suffix + "\">");
            if (group == std::string::npos) continue;
            SCOPED_TRACE(suffix);
            const Frame f = PanelFrame(svg, svg.find("<g id=\"band" + suffix + "\">"));
            const std::vector<std::string> lines = SvgTextsIn(svg, "spitze" + suffix);
            ASSERT_EQ(2u, lines.size());
            // The time of the peak in seconds and, where the panel's axis
            // (whose label comes before the peak) has another unit, in that.
            const std::size_t axis =
                svg.find(">Zeit t [", svg.find("<g id=\"band" + suffix + "\">"));
            ASSERT_LT(axis, group);
            std::string unit = " " + svg.substr(axis + 9, svg.find(']', axis) - axis - 9);
            if (unit != " s") unit += ")";
            const std::string& first = lines[0];
            EXPECT_EQ(0u, first.find("QBmax = ")) << first;
            ASSERT_GT(first.size(), unit.size());
            EXPECT_EQ(unit, first.substr(first.size() - unit.size())) << first;
            // The compared figure: the breach share, or the storage-only peak
            // where the inflow dominates.
            EXPECT_EQ(0u, lines[1].find(r.figures.regressions.inflowDominates ? "QBmax mit Qin = 0 "
                                                                               : "Breschenanteil "))
                << lines[1];

            const std::string dotTag = StartTag(svg, "<circle", group);
            const double dotX = std::stod(XmlAttribute(dotTag, "cx"));
            const double dotY = std::stod(XmlAttribute(dotTag, "cy"));
            const std::string tag = StartTag(svg, "<text", group);
            const double x = std::stod(XmlAttribute(tag, "x"));
            const double y = std::stod(XmlAttribute(tag, "y"));
            const double width =
                7.2 * static_cast<double>(std::max(Utf8Length(lines[0]), Utf8Length(lines[1])));
            const Frame box{x, y - 12, x + width, y + 17 + 4};
            EXPECT_GE(box.left, f.left);
            EXPECT_LE(box.right, f.right);
            EXPECT_GE(box.top, f.top);
            EXPECT_LE(box.bottom, f.bottom);
            for (const char* id : {"abfluss", "zufluss", "wasserstand", "sohle"}) {
                for (const auto& p : PolylinePoints(svg, id + suffix))
                    ASSERT_FALSE(p.first > box.left && p.first < box.right && p.second > box.top &&
                                 p.second < box.bottom)
                        << id << " at " << p.first << "," << p.second;
            }
            // Nor does the crest's dotted line run through it.
            const std::string crest = StartTag(svg, "<line", svg.find("<g id=\"krone" + suffix));
            const double crestY = std::stod(XmlAttribute(crest, "y1"));
            EXPECT_FALSE(crestY > box.top && crestY < box.bottom) << "crest at " << crestY;
            // Beside the dot, its nearest corner within 30 px of it, or
            // farther off with a leader line.
            double nearest = 1e9;
            for (const double cx : {box.left, box.right})
                for (const double cy : {box.top, box.bottom})
                    nearest = std::min(nearest, std::hypot(cx - dotX, cy - dotY));
            const bool beside =
                std::fabs(box.left - dotX) <= 10.01 || std::fabs(box.right - dotX) <= 10.01;
            const bool leader = svg.find("<line", group) < svg.find("<text", group);
            EXPECT_TRUE(beside && (nearest <= 30 || leader))
                << box.left << " " << box.right << " " << dotX << " " << box.top << " "
                << box.bottom << " " << dotY;
        }
    }
}

TEST(HydrographSvg, OnePanelAndTheNotesWhereTheyApply) {
    // The breach does not reach the base: a note beneath the panels, with
    // the warnings escaped.
    HydrographInput in = HydrographInput{{500, 10, 0.5, 1, 0}};
    in.warnings = {"a < b & c"};
    HydrographResult r = ComputeHydrograph(in, nullptr);
    std::ostringstream out;
    WriteHydrographSvg(out, in, r);
    EXPECT_NE(std::string::npos, out.str().find("<g id=\"band-phase\">"));
    std::vector<std::string> notes;
    for (const std::string& line : SvgTextsIn(out.str(), "hinweise"))
        notes.push_back(WithBlanks(line));
    EXPECT_EQ((std::vector<std::string>{
                  "Warnung: a < b & c",
                  "Hinweis: Die Bresche erreicht die Dammbasis nicht: sie ist am Ende 7.911 m tief "
                  "statt HD = 10 m, daher BB = 0.",
                  "Hinweis: Froehlich 1995 und Webby 1996, Anpassungen an dieselben Daten, liegen "
                  "für diesen Damm um den Faktor",
                  "2.02 auseinander: Er liegt außerhalb der Daten, auf denen sie beruhen, und der "
                  "Vergleich ist unsicher.",
                  "Hinweis: Die Regressionen sind an Brüchen meist größerer Dämme angepasst (Wahl "
                  "2004: 108 Fallstudien, etwa drei",
                  "Viertel unter 15 m hoch, wenige kleine Speicher); für kleine Dämme sind sie "
                  "außerhalb ihrer Daten verwendet.",
                  "Froehlich 1995 und Webby 1996 beruhen auf denselben Daten."}),
              notes);
    EXPECT_EQ("", XmlFault(out.str()));

    // Three times the peak is most of the run: no enlarged phase. A long
    // note is broken into lines that fit the frame.
    const HydrographInput shortRun = HydrographInput{{500, 8, 0.5, 1, 20}};
    r = ComputeHydrograph(shortRun, nullptr);
    std::ostringstream single;
    WriteHydrographSvg(single, shortRun, r);
    EXPECT_EQ("", XmlFault(single.str()));
    EXPECT_NE(std::string::npos, single.str().find("<g id=\"band\">"));
    EXPECT_EQ(std::string::npos, single.str().find("-phase"));
    const std::vector<std::string> lines = SvgTextsIn(single.str(), "hinweise");
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        EXPECT_LE(7.2 * static_cast<double>(Utf8Length(line)), 800) << line;
        joined += (joined.empty() ? "" : " ") + WithBlanks(line);
    }
    std::string expected;
    for (const std::string& note : NoteLines(HydrographNotes(shortRun, r.figures)))
        expected += (expected.empty() ? "" : " ") + note;
    expected += " Hinweis: " + WithBlanks(kOutsideTheData) + " " + SameDataText() + ".";
    EXPECT_EQ(expected, joined);
}

TEST(XmlFault, FindsTheFaultsItIsFor) {
    EXPECT_EQ("", XmlFault("<?xml version=\"1.0\"?>\n<a x=\"1\" y='2'><b/><!-- c --> t &amp; "
                           "&#38;</a>\n"));
    const char* const bad[] = {
        "<a><b></a></b>",       "<a>",
        "<a></a><b/>",          "<a x=1/>",
        "<a x=\"1\" x=\"2\"/>", "<a>1 < 2</a>",
        "<a>&nbsp;</a>",        "text<a/>",
        "<a x=\"1\"y=\"2\"/>",  "",
    };
    for (const char* text : bad) EXPECT_NE("", XmlFault(text)) << text;
}

TEST(MemoryGuard, AllocationFailureEndsWithItsOwnCodeAndMessage) {
    std::ostringstream err;
    EXPECT_EQ(kExitMemory, WithMemoryGuard(err, []() -> int { throw std::bad_alloc(); }));
    EXPECT_EQ(0u, err.str().find("quarvenik-ganglinie: Der Arbeitsspeicher reicht nicht aus; "))
        << err.str();
    std::ostringstream quiet;
    EXPECT_EQ(7, WithMemoryGuard(quiet, [] { return 7; }));
    EXPECT_EQ("", quiet.str());
}

}  // namespace
