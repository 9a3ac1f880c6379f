// The batch kernel: several cases advanced in lockstep on one thread.
//
// A step is a chain of dependent power calls (S, then R^(4/3), then F^1.5,
// then the next step's S), so one case keeps the processor waiting for each
// call. The kernel runs every stage for all slots before the next stage
// ("stage-major"): the calls of one stage are independent of each other and
// overlap. Running the slots one after the other within the loop body gains
// almost nothing, as one slot's step is longer than the processor looks
// ahead.
#include <algorithm>

#include "model/breach_model.h"

namespace {

using namespace breach_step;

struct Slot {
    Constants c;
    State s;
    std::size_t index;             // of the case in the batch
    bool trapezoidal;              // the phase: once set, never cleared
    std::int64_t triangularSteps;  // steps before the first trapezoidal one
};

class BatchRun {
public:
    BatchRun(const BreachCaseFeed& feed, const BreachOutcomeSink& caseDone,
             const BreachRunControl& control)
        : feed_(feed),
          caseDone_(caseDone),
          control_(control),
          progressSteps_(std::max<std::int64_t>(control.progressSteps, 1)),
          untilProgress_(progressSteps_) {}

    std::int64_t MaxSteps() const { return control_.maxSteps; }

    // Puts the next case that can run into `slot`. A case that breaks the
    // preconditions finishes at once. False when no case is left.
    bool Load(Slot& slot) {
        std::size_t i;
        BreachCase input;
        while (feed_(i, input)) {
            if (!InputsValid(input)) {
                caseDone_(i, BreachOutcome{});
                continue;
            }
            slot.c = MakeConstants(input);
            slot.s = StartState(slot.c);
            slot.index = i;
            slot.trapezoidal = false;
            slot.triangularSteps = 0;
            return true;
        }
        return false;
    }

    void Finish(const Slot& slot, bool ok) {
        caseDone_(slot.index,
                  Conclude(slot.s, ok, slot.trapezoidal ? slot.triangularSteps : slot.s.n));
    }

    // Counts one lockstep step; calls the progress hook when it is due.
    void Tick(const Slot* slots, int active) {
        if (--untilProgress_ != 0) return;
        untilProgress_ = progressSteps_;
        if (!control_.progress) return;
        std::int64_t longest = 0;
        for (int i = 0; i < active; ++i) longest = std::max(longest, slots[i].s.n);
        control_.progress(longest);
    }

    // Advances the `active` slots at the front of `slots` until all cases
    // have finished.
    void Continue(Slot* slots, int active);

private:
    const BreachCaseFeed& feed_;
    const BreachOutcomeSink& caseDone_;
    const BreachRunControl& control_;
    const std::int64_t progressSteps_;
    std::int64_t untilProgress_;
};

// Advances K slots, all holding a case, until one of them finishes and no
// case is left to take its place; then the rest go on with fewer slots.
template <int K>
void Advance(BatchRun& run, Slot* slots) {
    Work w[K];
    bool ok[K];
    bool stopped[K];
    const std::int64_t maxSteps = run.MaxSteps();
    for (;;) {
        StagesInLockstep<K>(slots, w);
        bool anyStopped = false;
        for (int i = 0; i < K; ++i) {
            ok[i] = EndStep(slots[i].s, w[i]);
            stopped[i] = !ok[i] || Ended(slots[i].s) || slots[i].s.n >= maxSteps;
            anyStopped |= stopped[i];
        }
        run.Tick(slots, K);
        if (anyStopped) {
            int active = 0;
            for (int i = 0; i < K; ++i) {
                Slot& slot = slots[i];
                if (stopped[i]) {
                    run.Finish(slot, ok[i]);
                    if (!run.Load(slot)) continue;
                }
                if (active != i) slots[active] = slot;
                ++active;
            }
            if (active < K) {
                run.Continue(slots, active);
                return;
            }
        }
    }
}

void BatchRun::Continue(Slot* slots, int active) {
    using AdvanceFunction = void (*)(BatchRun&, Slot*);
    static constexpr AdvanceFunction kAdvance[kMaxBreachBatchSlots + 1] = {
        nullptr,    Advance<1>, Advance<2>, Advance<3>, Advance<4>,
        Advance<5>, Advance<6>, Advance<7>, Advance<8>,
    };
    if (active > 0) kAdvance[active](*this, slots);  // none: every case has finished
}

}  // namespace

BreachCaseFeed FeedOfCases(std::size_t caseCount, const BreachCaseSource& caseAt) {
    return [caseCount, &caseAt, next = std::size_t{0}](std::size_t& index,
                                                       BreachCase& input) mutable {
        if (next >= caseCount) return false;
        index = next++;
        input = caseAt(index);
        return true;
    };
}

void ComputeBreachBatch(std::size_t caseCount, const BreachCaseSource& caseAt,
                        const BreachOutcomeSink& caseDone, const BreachRunControl& control) {
    ComputeBreachBatch(FeedOfCases(caseCount, caseAt), caseDone, control);
}

void ComputeBreachBatch(const BreachCaseFeed& feed, const BreachOutcomeSink& caseDone,
                        const BreachRunControl& control) {
    BatchRun run(feed, caseDone, control);
    Slot slots[kMaxBreachBatchSlots];
    const int wanted = std::clamp(control.slots, 1, kMaxBreachBatchSlots);
    int active = 0;
    while (active < wanted && run.Load(slots[active])) ++active;
    run.Continue(slots, active);
}

std::vector<BreachOutcome> ComputeBreachBatch(const std::vector<BreachCase>& cases,
                                              const BreachRunControl& control) {
    std::vector<BreachOutcome> outcomes(cases.size());
    ComputeBreachBatch(
        cases.size(), [&](std::size_t i) { return cases[i]; },
        [&](std::size_t i, const BreachOutcome& outcome) { outcomes[i] = outcome; }, control);
    return outcomes;
}
