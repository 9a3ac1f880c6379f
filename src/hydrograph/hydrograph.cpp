#include "hydrograph/hydrograph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// The spacings the default may choose, in steps (0.01 to 10 s).
constexpr std::int64_t kDefaultStrides[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
constexpr std::size_t kDefaultStrideCount = sizeof kDefaultStrides / sizeof kDefaultStrides[0];

// Before the default spacing is chosen, rows are held for every spacing
// still in question. They are few (the largest spacing in question has at
// most about 125 rows before the next larger one qualifies); this bound only
// guards a run whose outflow stays level for very long before it falls.
constexpr std::size_t kMaxHeldRows = 1 << 16;

// Rows at an even stride of steps, a power of two that doubles whenever the
// rows reach 2 * points: 0, s, ..., (2P-1)s become 0, 2s, ..., (2P-2)s, and
// the next row, at 2Ps, lies on the doubled stride.
class EvenSampler {
public:
    explicit EvenSampler(std::size_t points) : points_(points < 1 ? 1 : points) {
        rows_.reserve(2 * points_);
    }
    void Offer(const HydrographRow& row) {
        if (row.step != next_) return;
        rows_.push_back(row);
        next_ += stride_;
        if (rows_.size() < 2 * points_) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < rows_.size(); i += 2) rows_[kept++] = rows_[i];
        rows_.resize(kept);
        stride_ *= 2;
    }
    const std::vector<HydrographRow>& Rows() const { return rows_; }

private:
    std::size_t points_;
    std::vector<HydrographRow> rows_;
    std::int64_t stride_ = 1;
    std::int64_t next_ = 0;
};

// Adds `row` at its place by step unless a row of that step is there.
void InsertRow(std::vector<HydrographRow>& rows, const HydrographRow& row) {
    const auto at =
        std::lower_bound(rows.begin(), rows.end(), row.step,
                         [](const HydrographRow& r, std::int64_t step) { return r.step < step; });
    if (at != rows.end() && at->step == row.step) return;
    rows.insert(at, row);
}

// Hands the table rows to the sink. With a fixed stride every row goes out
// at once. For the default spacing the rows of every spacing still in
// question are held until the outflow first falls (the peak has then most
// likely passed) or the largest spacing qualifies; the spacing for the peak
// so far is then chosen and its rows sent. Finish tells whether that choice
// holds for the run's true peak.
class TableSampler {
public:
    TableSampler(HydrographTableSink& sink, std::int64_t fixedStride) : sink_(sink) {
        if (fixedStride > 0) Choose(fixedStride, nullptr);
    }

    void Offer(const HydrographRow& row, std::int64_t peakStep, bool fallen) {
        if (chosen_) {
            if (row.step != next_) return;
            Send(row);
            next_ += stride_;
            return;
        }
        while (kDefaultStrides[lowest_] < DefaultTableStride(peakStep)) {
            heldRows_ -= held_[lowest_].size();
            held_[lowest_].clear();
            held_[lowest_].shrink_to_fit();
            ++lowest_;
        }
        for (std::size_t k = lowest_; k < kDefaultStrideCount; ++k) {
            if (row.step % kDefaultStrides[k] != 0) continue;
            held_[k].push_back(row);
            ++heldRows_;
        }
        if (fallen || lowest_ + 1 == kDefaultStrideCount || heldRows_ > kMaxHeldRows)
            ChooseHeld(lowest_);
    }

    // After the run: false if the spacing was chosen for a peak that a
    // later one has overtaken and another spacing is due.
    bool Finish(std::int64_t peakStep, bool byDefault) {
        if (!chosen_) {
            while (kDefaultStrides[lowest_] < DefaultTableStride(peakStep)) ++lowest_;
            ChooseHeld(lowest_);
        }
        return !byDefault || stride_ == DefaultTableStride(peakStep);
    }

    std::int64_t Stride() const { return stride_; }
    std::int64_t Rows() const { return rows_; }
    double MaxOutflow() const { return maxOutflow_; }

private:
    void ChooseHeld(std::size_t k) { Choose(kDefaultStrides[k], &held_[k]); }

    void Choose(std::int64_t stride, const std::vector<HydrographRow>* held) {
        chosen_ = true;
        stride_ = stride;
        sink_.Start(stride);
        next_ = 0;
        if (held != nullptr) {
            for (const HydrographRow& row : *held) Send(row);
            if (!held->empty()) next_ = held->back().step + stride;
        }
        for (auto& rows : held_) {
            rows.clear();
            rows.shrink_to_fit();
        }
    }

    void Send(const HydrographRow& row) {
        sink_.Row(row);
        ++rows_;
        if (row.Q > maxOutflow_) maxOutflow_ = row.Q;
    }

    HydrographTableSink& sink_;
    bool chosen_ = false;
    std::int64_t stride_ = 0;
    std::int64_t next_ = 0;
    std::int64_t rows_ = 0;
    double maxOutflow_ = 0;
    std::size_t lowest_ = 0;
    std::vector<HydrographRow> held_[kDefaultStrideCount];
    std::size_t heldRows_ = 0;
};

// The volumes at the start and the end of a run by the storage curve, and
// their balance with the volumes that flowed in and out.
void Balance(const BreachCase& in, HydrographResult& r) {
    const BreachCalibration& cal = r.calibration;
    r.startVolume = cal.alpha * std::pow(in.HD, cal.m);
    r.endVolume = cal.alpha * std::pow(r.endLevel, cal.m);
    r.balance = r.startVolume - r.endVolume + r.inflowVolume - r.outflowVolume;
    r.relativeBalance = r.balance / r.outflowVolume;
}

// QBmax of the dam with Qin = 0: what its reservoir alone releases.
double StoragePeak(const BreachCase& in, double QBmax) {
    if (in.Qin == 0) return QBmax;
    BreachCase storage = in;
    storage.Qin = 0;
    return SimulateBreachCase(storage, BreachRunControl{}, IgnoreBreachStep, IgnoreBreachEnd).QBmax;
}

// One run of the model with its observers: the sampling of the picture and
// of the table, the peak, the highest level and the volumes.
class ObservedRun {
public:
    ObservedRun(HydrographTableSink* table, std::int64_t fixedStride,
                const HydrographRunOptions& options)
        : plot_(options.plotPoints), poll_(options.poll) {
        if (table != nullptr) sampler_.emplace(*table, fixedStride);
        breachPhase_.reserve(2 * options.plotPoints + 2);  // taken over and over without allocating
    }

    // The observer of every step.
    void Step(double Qi, double Q, double h, double z) {
        if ((n_ & 0xffff) == 0 && poll_) poll_();
        const HydrographRow row{n_, Qi, Q, h, z};
        vin_ += Qi * kBreachStep;
        vout_ += Q * kBreachStep;
        if (Q > peak_.Q) {  // as the model's `Qmax < Q`, from 0
            peak_ = row;
            phaseEnd_ = std::max(3 * n_, kMinPhaseSteps);
        }
        if (h > maxLevel_) {
            maxLevel_ = h;
            maxLevelStep_ = n_;
        }
        if (Qprev_ > Q) fallen_ = true;  // as the model's peak flag
        Qprev_ = Q;
        last_ = row;
        plot_.Offer(row);
        // The breach phase is the whole-run sampling as it stood at three
        // times the peak's step; a later, higher peak moves that point on.
        if (n_ == phaseEnd_) {
            breachPhase_ = plot_.Rows();
            phaseTaken_ = n_;
        }
        if (sampler_) sampler_->Offer(row, peak_.step, fallen_);
        ++n_;
    }

    // The observer of the state after the last step.
    void End(double h, double z) {
        endLevel_ = h;
        endApex_ = z;
    }

    // The figures of a run with a result, from its outcome and what was
    // observed.
    void Conclude(const BreachCase& in, HydrographResult& r) {
        RunFigures& f = r.figures;
        f.QBmax = peak_.Q;
        f.peakStep = peak_.step;
        f.BB = BreachBottomWidth(endApex_);
        r.endLevel = endLevel_;
        r.endApex = endApex_;
        f.maxLevel = maxLevel_;
        f.maxLevelStep = maxLevelStep_;
        if (endLevel_ > maxLevel_) {
            f.maxLevel = endLevel_;
            f.maxLevelStep = f.steps;
        }
        r.inflowVolume = vin_;
        r.outflowVolume = vout_;
        f.regressions = CompareWithRegressions(
            in, BreachEnd{f.QBmax, f.BB, r.endApex, peak_.Qi, StoragePeak(in, f.QBmax)});
        Balance(in, r);
        TakeSeries(r);
    }

    // Tells the table's figures; false if the default spacing chosen during
    // the run does not fit its true peak, so that the table must be made
    // again.
    bool ConcludeTable(std::int64_t fixedStride, HydrographResult& r) {
        if (!sampler_) return true;
        const bool held = sampler_->Finish(r.figures.peakStep, fixedStride == 0);
        r.tableStride = sampler_->Stride();
        r.tableStrideDefault = fixedStride == 0;
        r.tableRows = sampler_->Rows();
        r.tableMaxOutflow = sampler_->MaxOutflow();
        return held;
    }

private:
    static constexpr std::int64_t kMinPhaseSteps = 100;

    // The two series of the picture, each with the peak; the whole run also
    // with its last step.
    void TakeSeries(HydrographResult& r) {
        r.plot = plot_.Rows();
        InsertRow(r.plot, peak_);
        InsertRow(r.plot, last_);
        if (phaseTaken_ == phaseEnd_) {
            r.breachPhase = std::move(breachPhase_);
            r.breachPhaseEnd = phaseEnd_;
        } else {
            r.breachPhase = r.plot;
            r.breachPhaseEnd = last_.step;
        }
        InsertRow(r.breachPhase, peak_);
    }

    EvenSampler plot_;
    std::optional<TableSampler> sampler_;
    const std::function<void()>& poll_;
    std::vector<HydrographRow> breachPhase_;
    std::int64_t phaseEnd_ = kMinPhaseSteps;
    std::int64_t phaseTaken_ = -1;
    std::int64_t n_ = 0;
    HydrographRow peak_;
    HydrographRow last_;
    double maxLevel_ = -std::numeric_limits<double>::infinity();
    std::int64_t maxLevelStep_ = 0;
    double Qprev_ = 0;
    bool fallen_ = false;
    double vin_ = 0;
    double vout_ = 0;
    double endLevel_ = std::numeric_limits<double>::quiet_NaN();
    double endApex_ = std::numeric_limits<double>::quiet_NaN();
};

// The steps at which BB first reaches half and 90 % of its final value.
// The final value is known only at the end; the whole-run series brackets
// the later step, and a second run up to there finds both exactly.
void GrowthSteps(const BreachCase& values, const HydrographRunOptions& options, RunFigures& f,
                 const std::vector<HydrographRow>& plot) {
    if (!(f.BB > 0)) return;
    const double half = 0.5 * f.BB;
    const double most = 0.9 * f.BB;
    std::int64_t until = f.steps;
    for (const HydrographRow& row : plot)
        if (BreachBottomWidth(row.z) >= most) {
            until = row.step;
            break;
        }
    f.halfWidthStep = f.steps;
    f.mostWidthStep = f.steps;
    if (until == f.steps) --until;  // the last step is the last to observe
    BreachRunControl control;
    control.maxSteps = until + 1;
    std::int64_t n = 0;
    SimulateBreachCase(
        values, control,
        [&](double, double, double, double, double z) {
            if ((n & 0xffff) == 0 && options.poll) options.poll();
            const double width = BreachBottomWidth(z);
            if (f.halfWidthStep == f.steps && width >= half) f.halfWidthStep = n;
            if (f.mostWidthStep == f.steps && width >= most) f.mostWidthStep = n;
            ++n;
        },
        IgnoreBreachEnd);
}

// One observed run into `r`. Returns false if the default spacing chosen
// during the run does not fit its true peak; the table must then be made
// again.
bool Run(const HydrographInput& in, HydrographTableSink* table, std::int64_t fixedStride,
         const HydrographRunOptions& options, HydrographResult& r) {
    r = HydrographResult{};
    r.calibration = CalibrateBreach(in.values.Vw, in.values.HD, in.values.BK);
    ObservedRun run(table, fixedStride, options);
    const BreachOutcome outcome = SimulateBreachCase(
        in.values, BreachRunControl{},
        [&](double, double Qi, double Q, double h, double z) { run.Step(Qi, Q, h, z); },
        [&](double, double h, double z) { run.End(h, z); });
    r.figures.status = outcome.status;
    r.figures.steps = outcome.steps;
    r.stepsBeforeTrapezoidal = outcome.stepsBeforeTrapezoidal;
    if (!r.HasResult()) {
        r.figures.QBmax = outcome.QBmax;
        r.figures.BB = outcome.BB;
        return true;
    }
    r.figures.formationStep = FormationStep(outcome);
    run.Conclude(in.values, r);
    GrowthSteps(in.values, options, r.figures, r.plot);
    return run.ConcludeTable(fixedStride, r);
}

}  // namespace

std::int64_t StepsPerInterval(double intervalSeconds) {
    const double steps = std::round(intervalSeconds / kBreachStep);
    if (!(steps >= 1)) return 1;
    if (steps >= static_cast<double>(kMaxBreachSteps)) return kMaxBreachSteps;
    return static_cast<std::int64_t>(steps);
}

IntervalFit FitOfInterval(double intervalSeconds) {
    const double steps = intervalSeconds / kBreachStep;
    const double nearest = std::round(steps);
    if (!(nearest >= 1)) return IntervalFit::Raised;
    if (nearest > static_cast<double>(kMaxBreachSteps)) return IntervalFit::Capped;
    // 0.07 / 0.01 is 7.000000000000001: a whole number of steps all the same;
    // the tolerance stays far below a step even at the largest interval.
    return std::fabs(steps - nearest) <= nearest * 1e-12 ? IntervalFit::AsGiven
                                                         : IntervalFit::Rounded;
}

std::int64_t DefaultTableStride(std::int64_t peakStep) {
    for (std::size_t k = kDefaultStrideCount; k-- > 1;) {
        const std::int64_t stride = kDefaultStrides[k];
        const std::int64_t rowsBefore = (peakStep + stride - 1) / stride;
        if (rowsBefore >= static_cast<std::int64_t>(kRowsBeforePeak)) return stride;
    }
    return kDefaultStrides[0];
}

HydrographResult ComputeHydrograph(const HydrographInput& input, HydrographTableSink* table,
                                   const HydrographRunOptions& options) {
    std::int64_t stride = input.intervalSeconds > 0 ? StepsPerInterval(input.intervalSeconds) : 0;
    bool byDefault = stride == 0;
    HydrographResult result;
    if (table != nullptr && byDefault && !table->Restartable()) {
        // A run without a table finds the peak first.
        Run(input, nullptr, 0, options, result);
        if (!result.HasResult()) return result;
        stride = DefaultTableStride(result.figures.peakStep);
    }
    if (!Run(input, table, stride, options, result))
        Run(input, table, DefaultTableStride(result.figures.peakStep), options, result);
    if (table != nullptr) result.tableStrideDefault = byDefault;
    return result;
}

double ComparedFigure(const RunFigures& run, RegressionQuantity quantity) {
    const RegressionFigures& g = run.regressions;
    switch (quantity) {
        case RegressionQuantity::Peak:
            return g.peakCompared;
        case RegressionQuantity::Width:
            return g.widthModel;
        case RegressionQuantity::FormationTime:
            break;
    }
    return run.mostWidthStep < 0 ? std::numeric_limits<double>::quiet_NaN()
                                 : static_cast<double>(run.mostWidthStep) * kBreachStep;
}

const char* ComparedName(const RunFigures& run, RegressionQuantity quantity) {
    const RegressionFigures& g = run.regressions;
    switch (quantity) {
        case RegressionQuantity::Peak:
            return g.peakCompared == g.breachShare ? "Breschenanteil" : "QBmax mit Qin = 0";
        case RegressionQuantity::Width:
            return "Breite des Modells";
        case RegressionQuantity::FormationTime:
            break;
    }
    return "Zeit des Modells bis 90 % von BB";
}

IntervalPosition IntervalOfRow(const RunFigures& run, std::size_t i) {
    const Regression& row = kRegressions[i];
    const double value = ComparedFigure(run, row.quantity);
    const double estimate = run.regressions.estimates[i];
    IntervalPosition p = PositionInInterval(estimate, row.error, std::isnan(value) ? estimate : value);
    p.compared = !std::isnan(value);
    return p;
}

std::int64_t FormationStep(const BreachOutcome& outcome) {
    if (outcome.stepsBeforeTrapezoidal < outcome.steps) return outcome.stepsBeforeTrapezoidal;
    return outcome.endApex < 0 ? outcome.steps : -1;
}

std::string DamNameText(const DamName& dam) {
    if (!dam.id.empty() && !dam.name.empty()) return dam.id + ", " + dam.name;
    return dam.id + dam.name;
}
