#include "hydrograph/hydrograph.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "model/breach_lane_block.h"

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
// the next row, at 2Ps, lies on the doubled stride. Beside each row the
// model's own time at its start, so that with its level and apex the run
// can be resumed there (GrowthSteps).
class EvenSampler {
public:
    explicit EvenSampler(std::size_t points) : points_(points < 1 ? 1 : points) {
        rows_.reserve(2 * points_);
        times_.reserve(2 * points_);
    }
    void Offer(const HydrographRow& row, double t) {
        if (row.step == next_) Take(row, t);
    }
    // The row of the next step due.
    void Take(const HydrographRow& row, double t) {
        rows_.push_back(row);
        times_.push_back(t);
        next_ += stride_;
        if (rows_.size() < 2 * points_) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < rows_.size(); i += 2, ++kept) {
            rows_[kept] = rows_[i];
            times_[kept] = times_[i];
        }
        rows_.resize(kept);
        times_.resize(kept);
        stride_ *= 2;
    }
    const std::vector<HydrographRow>& Rows() const { return rows_; }
    const std::vector<double>& Times() const { return times_; }

private:
    std::size_t points_;
    std::vector<HydrographRow> rows_;
    std::vector<double> times_;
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

// The dam with Qin = 0, whose QBmax is what its reservoir alone releases.
BreachCase StorageCase(const BreachCase& in) {
    BreachCase storage = in;
    storage.Qin = 0;
    return storage;
}

// That QBmax: the dam's own without inflow, else `computed` if its run has
// been made, else from a run of its own.
double StoragePeak(const BreachCase& in, double QBmax, std::optional<double> computed) {
    if (in.Qin == 0) return QBmax;
    if (computed) return *computed;
    return SimulateBreachCase(StorageCase(in), BreachRunControl{}, IgnoreBreachStep,
                              IgnoreBreachEnd)
        .QBmax;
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
    // `t` is the model's time at the start of the step.
    void Step(double t, double Qi, double Q, double h, double z) {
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
        plot_.Offer(last_, t);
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
    void Conclude(const BreachCase& in, std::optional<double> storagePeak, HydrographResult& r) {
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
            in, BreachEnd{f.QBmax, f.BB, r.endApex, peak_.Qi, StoragePeak(in, f.QBmax, storagePeak)});
        Balance(in, r);
        TakeSeries(r);
    }

    // The whole-run series as sampled, with the model's times.
    const EvenSampler& Samples() const { return plot_; }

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

// A case as the stage functions step it: its constants, its state, its
// phase (once trapezoidal, always) and the steps before its first
// trapezoidal one, as StagesInLockstep needs them.
struct SteppedCase {
    breach_step::Constants c;
    breach_step::State s;
    bool trapezoidal = false;
    std::int64_t triangularSteps = 0;
};

// The first step after the sampled row `from` that starts with BB at least
// `width`; `until` if none before it does. The run is resumed from the
// row's time, level and apex: the stages read nothing else of the state,
// so the steps after it are the run's own, bit for bit, in its phase, by
// the kernel that ran it (`observe`, or the scalar stages if null).
std::int64_t FirstStepOfWidth(const breach_step::Constants& c, std::int64_t triangularSteps,
                              const HydrographRow& from, double t, std::int64_t until,
                              double width, const std::function<void()>& poll,
                              breach_lanes::LaneObserve observe) {
    SteppedCase run{c, breach_step::StartState(c), from.step >= triangularSteps, triangularSteps};
    run.s.t = t;
    run.s.h = from.h;
    run.s.z = from.z;
    run.s.n = from.step;
    if (observe != nullptr) {
        // One lane, the others its copies: a lane's steps do not depend on
        // its neighbours.
        breach_lanes::LaneBlock b{};
        for (int i = 0; i < breach_lanes::kMaxLanes; ++i) {
            b.c[i] = run.c;
            b.s[i] = run.s;
            b.trapezoidal[i] = run.trapezoidal;
            b.triangularSteps[i] = run.triangularSteps;
            b.ok[i] = true;
        }
        b.live = 1;
        const auto record = std::make_unique<breach_lanes::LaneSteps>();
        for (std::int64_t sincePoll = 0; b.s[0].n + 1 < until;) {
            const std::int64_t start = b.s[0].n;
            const std::int64_t ran = observe(
                b, std::min<std::int64_t>(breach_lanes::kObservedSteps, until - 1 - start),
                *record);
            // The starts of the steps after the first, then the state after
            // the last.
            for (std::int64_t k = 1; k < ran; ++k)
                if (BreachBottomWidth(record->z[k][0]) >= width) return start + k;
            if (BreachBottomWidth(b.s[0].z) >= width) return b.s[0].n;
            if ((sincePoll += ran) >= 0x10000) {
                sincePoll = 0;
                if (poll) poll();
            }
        }
        return until;
    }
    breach_step::Work w;
    for (std::int64_t k = 1; run.s.n + 1 < until; ++k) {
        if ((k & 0xffff) == 0 && poll) poll();
        breach_step::StagesInLockstep<1>(&run, &w);
        breach_step::EndStep(run.s, w);
        if (BreachBottomWidth(run.s.z) >= width) return run.s.n;
    }
    return until;
}

// The steps at which BB first reaches half and 90 % of its final value
// (`steps` for the end state). The final value is known only at the end.
// BB never shrinks, so the whole-run series brackets each step between two
// of its rows, and a resume from the row before it, at most the series'
// stride of steps, finds it exactly.
void GrowthSteps(const BreachCase& values, std::int64_t triangularSteps,
                 const EvenSampler& samples, const HydrographRunOptions& options,
                 breach_lanes::LaneObserve observe, RunFigures& f) {
    if (!(f.BB > 0)) return;
    const breach_step::Constants c = breach_step::MakeConstants(values);
    const std::vector<HydrographRow>& rows = samples.Rows();
    const std::vector<double>& times = samples.Times();
    const auto firstStep = [&](double width) {
        std::size_t i = 0;
        while (i < rows.size() && BreachBottomWidth(rows[i].z) < width) ++i;
        if (i == 0) return rows.empty() ? f.steps : rows[0].step;
        const std::int64_t until = i < rows.size() ? rows[i].step : f.steps;
        return FirstStepOfWidth(c, triangularSteps, rows[i - 1], times[i - 1], until, width,
                                options.poll, observe);
    };
    f.halfWidthStep = firstStep(0.5 * f.BB);
    f.mostWidthStep = firstStep(0.9 * f.BB);
}

// How a run was made: by the scalar stages or by a lane kernel (`observe`),
// and QBmax of its dam with Qin = 0 if that has been computed beside it.
struct RunKernel {
    breach_lanes::LaneObserve observe = nullptr;
    std::optional<double> storagePeak;
};

// The figures of an observed run from its outcome, into `r`. Returns false
// if the default spacing chosen during the run does not fit its true peak;
// the table must then be made again.
bool ConcludeRun(const HydrographInput& in, const BreachOutcome& outcome,
                 std::int64_t fixedStride, const HydrographRunOptions& options,
                 const RunKernel& kernel, ObservedRun& run, HydrographResult& r) {
    r.figures.status = outcome.status;
    r.figures.steps = outcome.steps;
    r.stepsBeforeTrapezoidal = outcome.stepsBeforeTrapezoidal;
    if (!r.HasResult()) {
        r.figures.QBmax = outcome.QBmax;
        r.figures.BB = outcome.BB;
        return true;
    }
    r.figures.formationStep = FormationStep(outcome);
    run.Conclude(in.values, kernel.storagePeak, r);
    GrowthSteps(in.values, r.stepsBeforeTrapezoidal, run.Samples(), options, kernel.observe,
                r.figures);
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
        [&](double t, double Qi, double Q, double h, double z) { run.Step(t, Qi, Q, h, z); },
        [&](double, double h, double z) { run.End(h, z); });
    return ConcludeRun(in, outcome, fixedStride, options, RunKernel{}, run, r);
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
// a fixed place while it runs (the observers refer to its options). A dam
// with inflow has a second, unobserved run beside it, of the same dam with
// Qin = 0 (StoragePeak); the case is concluded when both have stopped.
struct LockstepCase {
    HydrographJob job;
    std::int64_t fixedStride = 0;
    HydrographResult result;
    std::optional<ObservedRun> run;
    BreachOutcome outcome;        // of the observed run, once it has stopped
    bool observedStopped = false;
    bool storagePending = false;  // the run with Qin = 0 has not stopped yet
    std::optional<double> storagePeak;
    bool dropped = false;  // it has failed: its runs stop
};

struct LockstepSlot : SteppedCase {
    bool ok = true;  // the state is finite
    bool storage = false;  // the run with Qin = 0 of its case: not observed
    std::shared_ptr<LockstepCase> run;
};

bool Stopped(const LockstepSlot& slot) {
    return !slot.ok || breach_step::Ended(slot.s) || slot.s.n >= kMaxBreachSteps;
}

// Puts a case's run into `slot` from its start.
void Start(LockstepSlot& slot, const BreachCase& values, bool storage,
           std::shared_ptr<LockstepCase> run) {
    slot.c = breach_step::MakeConstants(values);
    slot.s = breach_step::StartState(slot.c);
    slot.trapezoidal = false;
    slot.triangularSteps = 0;
    slot.ok = true;
    slot.storage = storage;
    slot.run = std::move(run);
}

class LockstepRun {
public:
    // `observe`: the lane kernel's observed advance, or null for the scalar
    // stages.
    LockstepRun(HydrographJobs& jobs, breach_lanes::LaneObserve observe)
        : jobs_(jobs), observe_(observe) {
        if (observe_ != nullptr) record_ = std::make_unique<breach_lanes::LaneSteps>();
    }

    // Puts the next run into `slot`: the run with Qin = 0 of the case
    // loaded last, else the next case. A case that the kernel does not
    // step (inputs that break the preconditions, or a table that cannot be
    // restarted for the default spacing) runs through ComputeHydrograph at
    // once. False when no run is left.
    bool Load(LockstepSlot& slot) {
        if (std::shared_ptr<LockstepCase> run = std::move(storageDue_); run && !run->dropped) {
            const BreachCase storage = StorageCase(run->job.input.values);
            Start(slot, storage, true, std::move(run));
            return true;
        }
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
                auto run = std::make_shared<LockstepCase>();
                run->job = std::move(job);
                run->fixedStride = stride;
                const BreachCase values = run->job.input.values;
                run->result.calibration = CalibrateBreach(values.Vw, values.HD, values.BK);
                run->run.emplace(run->job.table, stride, run->job.options);
                if (values.Qin != 0) {
                    run->storagePending = true;
                    storageDue_ = run;
                }
                Start(slot, values, false, std::move(run));
                return true;
            } catch (...) {
                jobs_.Failed(id, std::current_exception());
            }
        }
        return false;
    }

    // A run of a slot that has stopped; its case is concluded, as Run
    // does, when both its runs have.
    void Finish(LockstepSlot& slot) {
        LockstepCase& run = *slot.run;
        const BreachOutcome outcome = breach_step::Conclude(
            slot.s, slot.ok, slot.trapezoidal ? slot.triangularSteps : slot.s.n);
        if (slot.storage) {
            run.storagePeak = outcome.QBmax;
            run.storagePending = false;
        } else {
            run.outcome = outcome;
            run.observedStopped = true;
            if (!run.dropped) {
                try {
                    run.run->End(slot.s.h, slot.s.z);
                } catch (...) {
                    Drop(run, std::current_exception());
                }
            }
        }
        if (run.observedStopped && !run.storagePending && !run.dropped) Conclude(run);
        slot.run.reset();
    }

    // A case whose observer (its poll, its table) or Done threw: it is
    // dropped and the others go on.
    void Drop(LockstepCase& run, std::exception_ptr error) {
        run.dropped = true;
        run.run.reset();
        jobs_.Failed(run.job.id, error);
    }

    void Run(int wanted);

private:
    void Conclude(LockstepCase& run) {
        try {
            const bool held = ConcludeRun(run.job.input, run.outcome, run.fixedStride,
                                          run.job.options, RunKernel{observe_, run.storagePeak},
                                          *run.run, run.result);
            run.run.reset();
            FinishHydrograph(run.job.input, run.job.table, run.job.options, held, run.result);
            jobs_.Done(run.job.id, run.result);
        } catch (...) {
            Drop(run, std::current_exception());
        }
    }

    template <int K>
    void Advance(LockstepSlot* slots);
    void AdvanceScalar(LockstepSlot* slots, int active);
    void AdvanceInLanes(LockstepSlot* slots, int active);

    HydrographJobs& jobs_;
    breach_lanes::LaneObserve observe_;
    std::unique_ptr<breach_lanes::LaneSteps> record_;
    std::shared_ptr<LockstepCase> storageDue_;  // its run with Qin = 0 waits for a slot
};

// Advances K slots, all holding a run, until one of them stops; a case
// whose observer throws is dropped.
template <int K>
void LockstepRun::Advance(LockstepSlot* slots) {
    using namespace breach_step;
    Work w[K];
    for (;;) {
        StagesInLockstep<K>(slots, w);
        bool anyStopped = false;
        for (int i = 0; i < K; ++i) {
            LockstepSlot& slot = slots[i];
            if (!slot.storage && !slot.run->dropped) {
                try {
                    slot.run->run->Step(slot.s.t, w[i].Qi, w[i].Q, slot.s.h, slot.s.z);
                } catch (...) {
                    Drop(*slot.run, std::current_exception());
                    anyStopped = true;
                }
            }
            slot.ok = EndStep(slot.s, w[i]);
            anyStopped |= Stopped(slot);
        }
        if (anyStopped) return;
    }
}

// The same in the lanes of the lane kernel, up to kObservedSteps steps at a
// time: each case's observer then sees the steps of its lane in order.
void LockstepRun::AdvanceInLanes(LockstepSlot* slots, int active) {
    using breach_lanes::kMaxLanes;
    breach_lanes::LaneBlock b{};
    for (int i = 0; i < kMaxLanes; ++i) {
        const LockstepSlot& slot = slots[i < active ? i : 0];
        b.c[i] = slot.c;
        b.s[i] = slot.s;
        b.trapezoidal[i] = slot.trapezoidal;
        b.triangularSteps[i] = slot.triangularSteps;
        b.ok[i] = slot.ok;
    }
    b.live = active;
    breach_lanes::LaneSteps& r = *record_;
    for (bool anyStopped = false; !anyStopped;) {
        std::int64_t steps = breach_lanes::kObservedSteps;
        for (int i = 0; i < active; ++i) steps = std::min(steps, kMaxBreachSteps - b.s[i].n);
        const std::int64_t ran = observe_(b, steps, r);
        for (int i = 0; i < active; ++i) {
            LockstepSlot& slot = slots[i];
            slot.s = b.s[i];
            slot.trapezoidal = b.trapezoidal[i];
            slot.triangularSteps = b.triangularSteps[i];
            slot.ok = b.ok[i];
            anyStopped |= Stopped(slot);
            if (slot.storage || slot.run->dropped) continue;
            ObservedRun& observed = *slot.run->run;
            try {
                for (std::int64_t k = 0; k < ran; ++k)
                    observed.Step(r.t[k][i], r.Qi[k][i], r.Q[k][i], r.h[k][i], r.z[k][i]);
            } catch (...) {
                Drop(*slot.run, std::current_exception());
                anyStopped = true;
            }
        }
    }
}

// The scalar stages for `active` slots.
void LockstepRun::AdvanceScalar(LockstepSlot* slots, int active) {
    switch (active) {
        case 1: return Advance<1>(slots);
        case 2: return Advance<2>(slots);
        case 3: return Advance<3>(slots);
        case 4: return Advance<4>(slots);
        case 5: return Advance<5>(slots);
        case 6: return Advance<6>(slots);
        case 7: return Advance<7>(slots);
        default: return Advance<8>(slots);
    }
}

void LockstepRun::Run(int wanted) {
    LockstepSlot slots[kMaxBreachBatchSlots];
    int active = 0;
    while (active < wanted && Load(slots[active])) ++active;
    while (active > 0) {
        if (observe_ != nullptr) {
            AdvanceInLanes(slots, active);
        } else {
            AdvanceScalar(slots, active);
        }
        int kept = 0;
        for (int i = 0; i < active; ++i) {
            LockstepSlot& slot = slots[i];
            // A dropped case's runs stop at once.
            if (slot.run && (Stopped(slot) || slot.run->dropped)) Finish(slot);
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

void ComputeHydrographs(HydrographJobs& jobs, int slots, LaneKernel kernel) {
    const bool lanes = kernel != LaneKernel::Scalar && LaneKernelRuns(kernel);
    LockstepRun run(jobs, lanes ? breach_lanes::LaneObserveFor(kernel) : nullptr);
    const int width = !lanes ? kMaxBreachBatchSlots : kernel == LaneKernel::Avx512 ? 8 : 4;
    run.Run(std::clamp(slots, 1, width));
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
