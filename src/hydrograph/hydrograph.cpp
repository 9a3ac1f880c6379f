#include "hydrograph/hydrograph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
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
        if (row.step == next_) Take(row);
    }
    // The row of the next step due.
    void Take(const HydrographRow& row) {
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
        if (!chosen_) {
            Hold(row, peakStep, fallen);
        } else if (row.step == next_) {
            Send(row);
            next_ += stride_;
        }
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
    // Before the spacing is chosen.
    void Hold(const HydrographRow& row, std::int64_t peakStep, bool fallen) {
        // As `kDefaultStrides[lowest_] < DefaultTableStride(peakStep)`, and
        // `row.step % kDefaultStrides[k] == 0` below, without a division in
        // every step: the rows come one step after the other.
        while (peakStep >= RaiseAt(lowest_)) {
            heldRows_ -= held_[lowest_].size();
            held_[lowest_].clear();
            held_[lowest_].shrink_to_fit();
            ++lowest_;
        }
        for (std::size_t k = lowest_; k < kDefaultStrideCount; ++k) {
            if (row.step != heldNext_[k]) continue;
            heldNext_[k] += kDefaultStrides[k];
            held_[k].push_back(row);
            ++heldRows_;
        }
        if (fallen || lowest_ + 1 == kDefaultStrideCount || heldRows_ > kMaxHeldRows)
            ChooseHeld(lowest_);
    }

    // The least peak step whose default spacing is larger than spacing k:
    // that of k + 1 puts kRowsBeforePeak rows before a peak beyond
    // kRowsBeforePeak - 1 of its spacings.
    static std::int64_t RaiseAt(std::size_t k) {
        if (k + 1 >= kDefaultStrideCount) return std::numeric_limits<std::int64_t>::max();
        return static_cast<std::int64_t>(kRowsBeforePeak - 1) * kDefaultStrides[k + 1] + 1;
    }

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
    std::int64_t heldNext_[kDefaultStrideCount] = {};  // the next step of each spacing's rows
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
        if (table != nullptr) table_ = &sampler_.emplace(*table, fixedStride);
        breachPhase_.reserve(2 * options.plotPoints + 2);  // taken over and over without allocating
    }
    ObservedRun(const ObservedRun&) = delete;  // table_ points into it
    ObservedRun& operator=(const ObservedRun&) = delete;

    // The observer of every step.
    void Step(double Qi, double Q, double h, double z) {
        if ((n_ & 0xffff) == 0 && poll_) poll_();
        vin_ += Qi * kBreachStep;
        vout_ += Q * kBreachStep;
        last_ = HydrographRow{n_, Qi, Q, h, z};
        if (Q > peak_.Q) {  // as the model's `Qmax < Q`, from 0
            peak_ = last_;
            phaseEnd_ = std::max(3 * n_, kMinPhaseSteps);
        }
        if (h > maxLevel_) {
            maxLevel_ = h;
            maxLevelStep_ = n_;
        }
        if (Qprev_ > Q) fallen_ = true;  // as the model's peak flag
        Qprev_ = Q;
        plot_.Offer(last_);
        // The breach phase is the whole-run sampling as it stood at three
        // times the peak's step; a later, higher peak moves that point on.
        if (n_ == phaseEnd_) TakeBreachPhase();
        if (table_ != nullptr) table_->Offer(last_, peak_.step, fallen_);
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

    void TakeBreachPhase() {
        breachPhase_ = plot_.Rows();
        phaseTaken_ = n_;
    }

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
    TableSampler* table_ = nullptr;  // the sampler, if any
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

// The figures of an observed run from its outcome, into `r`. Returns false
// if the default spacing chosen during the run does not fit its true peak;
// the table must then be made again.
bool ConcludeRun(const HydrographInput& in, const BreachOutcome& outcome,
                 std::int64_t fixedStride, const HydrographRunOptions& options, ObservedRun& run,
                 HydrographResult& r) {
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

// One observed run into `r`; false as ConcludeRun.
bool Run(const HydrographInput& in, HydrographTableSink* table, std::int64_t fixedStride,
         const HydrographRunOptions& options, HydrographResult& r) {
    r = HydrographResult{};
    r.calibration = CalibrateBreach(in.values.Vw, in.values.HD, in.values.BK);
    ObservedRun run(table, fixedStride, options);
    const BreachOutcome outcome = SimulateBreachCase(
        in.values, BreachRunControl{},
        [&](double, double Qi, double Q, double h, double z) { run.Step(Qi, Q, h, z); },
        [&](double, double h, double z) { run.End(h, z); });
    return ConcludeRun(in, outcome, fixedStride, options, run, r);
}

// The table's spacing as the input asks for it, 0 for the default.
std::int64_t FixedStride(const HydrographInput& input) {
    return input.intervalSeconds > 0 ? StepsPerInterval(input.intervalSeconds) : 0;
}

// The second run of ComputeHydrograph, if the default spacing chosen during
// the first did not fit the true peak; and the table's default flag.
void FinishHydrograph(const HydrographInput& input, HydrographTableSink* table,
                      const HydrographRunOptions& options, bool held, HydrographResult& result) {
    if (!held) Run(input, table, DefaultTableStride(result.figures.peakStep), options, result);
    if (table != nullptr) result.tableStrideDefault = FixedStride(input) == 0;
}

// A case of the lockstep run: its job, its observers and its result, at
// a fixed place while it runs (the observers refer to its options).
struct LockstepCase {
    HydrographJob job;
    std::int64_t fixedStride = 0;
    HydrographResult result;
    std::optional<ObservedRun> run;
};

struct LockstepSlot {
    breach_step::Constants c;
    breach_step::State s;
    bool trapezoidal = false;  // as StagesInLockstep needs them
    std::int64_t triangularSteps = 0;
    bool ok = true;  // the state is finite
    std::unique_ptr<LockstepCase> run;
};

bool Stopped(const LockstepSlot& slot) {
    return !slot.ok || breach_step::Ended(slot.s) || slot.s.n >= kMaxBreachSteps;
}

class LockstepRun {
public:
    explicit LockstepRun(HydrographJobs& jobs) : jobs_(jobs) {}

    // Puts the next case into `slot`. A case that the kernel does not step
    // (inputs that break the preconditions, or a table that cannot be
    // restarted for the default spacing) runs through ComputeHydrograph at
    // once. False when no case is left.
    bool Load(LockstepSlot& slot) {
        for (HydrographJob job; jobs_.Next(job); job = HydrographJob{}) {
            const std::size_t id = job.id;
            try {
                const std::int64_t stride = FixedStride(job.input);
                if (!breach_step::InputsValid(job.input.values) ||
                    (job.table != nullptr && stride == 0 && !job.table->Restartable())) {
                    HydrographResult result = ComputeHydrograph(job.input, job.table, job.options);
                    jobs_.Done(id, result);
                    continue;
                }
                auto run = std::make_unique<LockstepCase>();
                run->job = std::move(job);
                run->fixedStride = stride;
                const BreachCase& values = run->job.input.values;
                run->result.calibration = CalibrateBreach(values.Vw, values.HD, values.BK);
                run->run.emplace(run->job.table, stride, run->job.options);
                slot.c = breach_step::MakeConstants(values);
                slot.s = breach_step::StartState(slot.c);
                slot.trapezoidal = false;
                slot.triangularSteps = 0;
                slot.ok = true;
                slot.run = std::move(run);
                return true;
            } catch (...) {
                jobs_.Failed(id, std::current_exception());
            }
        }
        return false;
    }

    // The case of a slot that has stopped, concluded as Run does.
    void Finish(LockstepSlot& slot) {
        LockstepCase& run = *slot.run;
        try {
            run.run->End(slot.s.h, slot.s.z);
            const BreachOutcome outcome = breach_step::Conclude(
                slot.s, slot.ok, slot.trapezoidal ? slot.triangularSteps : slot.s.n);
            const bool held =
                ConcludeRun(run.job.input, outcome, run.fixedStride, run.job.options, *run.run,
                            run.result);
            run.run.reset();
            FinishHydrograph(run.job.input, run.job.table, run.job.options, held, run.result);
            jobs_.Done(run.job.id, run.result);
        } catch (...) {
            jobs_.Failed(run.job.id, std::current_exception());
        }
        slot.run.reset();
    }

    void Run(int wanted);

    // The slot whose observer is being called: the one that threw.
    int observing = 0;

private:
    HydrographJobs& jobs_;
};

// Advances K slots, all holding a case, until one of them stops.
template <int K>
void Advance(LockstepRun& lockstep, LockstepSlot* slots) {
    using namespace breach_step;
    Work w[K];
    for (;;) {
        StagesInLockstep<K>(slots, w);
        bool anyStopped = false;
        for (int i = 0; i < K; ++i) {
            LockstepSlot& slot = slots[i];
            lockstep.observing = i;
            slot.run->run->Step(w[i].Qi, w[i].Q, slot.s.h, slot.s.z);
            slot.ok = EndStep(slot.s, w[i]);
            anyStopped |= Stopped(slot);
        }
        if (anyStopped) return;
    }
}

void LockstepRun::Run(int wanted) {
    using AdvanceFunction = void (*)(LockstepRun&, LockstepSlot*);
    static constexpr AdvanceFunction kAdvance[kMaxBreachBatchSlots + 1] = {
        nullptr,     Advance<1>, Advance<2>, Advance<3>, Advance<4>,
        Advance<5>,  Advance<6>, Advance<7>, Advance<8>,
    };
    LockstepSlot slots[kMaxBreachBatchSlots];
    int active = 0;
    while (active < wanted && Load(slots[active])) ++active;
    while (active > 0) {
        try {
            kAdvance[active](*this, slots);
        } catch (...) {
            // A case's observer threw: that case is dropped. Every other
            // slot is at the start of a step or has just stopped.
            LockstepSlot& slot = slots[observing];
            jobs_.Failed(slot.run->job.id, std::current_exception());
            slot.run.reset();
        }
        int kept = 0;
        for (int i = 0; i < active; ++i) {
            LockstepSlot& slot = slots[i];
            if (slot.run && Stopped(slot)) Finish(slot);
            if (!slot.run && !Load(slot)) continue;
            if (kept != i) slots[kept] = std::move(slot);
            ++kept;
        }
        active = kept;
    }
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
    std::int64_t stride = FixedStride(input);
    HydrographResult result;
    if (table != nullptr && stride == 0 && !table->Restartable()) {
        // A run without a table finds the peak first.
        Run(input, nullptr, 0, options, result);
        if (!result.HasResult()) return result;
        stride = DefaultTableStride(result.figures.peakStep);
    }
    FinishHydrograph(input, table, options, Run(input, table, stride, options, result), result);
    return result;
}

void ComputeHydrographs(HydrographJobs& jobs, int slots) {
    LockstepRun(jobs).Run(std::clamp(slots, 1, kMaxBreachBatchSlots));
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
