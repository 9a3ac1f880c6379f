// The lane driver: loads the cases into the lanes, hands them to the vector
// code of the chosen instruction set, concludes the cases that have ended
// and refills their lanes. At the end of the run the lanes that have no
// case left run a copy of another: a call of SLEEF's pow takes about as
// long in 8 lanes as in 4, 2 or one (measured), so narrower lanes would
// save nothing.
#include "model/breach_lanes.h"

#include <algorithm>

#include "model/breach_lane_block.h"

namespace {

using namespace breach_step;
using breach_lanes::LaneAdvance;
using breach_lanes::LaneBlock;

// One run of the lanes on the calling thread. Run keeps the lanes that hold cases packed at the
// front, [0, live), because the vector code and the loops here tell live lanes from copies by that
// bound alone. Load, Finish and Copy keep index_ in step with the block, so each outcome goes out
// under its own case's index.
class LaneRun {
public:
    LaneRun(const BreachCaseFeed& feed, const BreachOutcomeSink& caseDone,
            const BreachRunControl& control, LaneKernel kernel)
        : feed_(feed),
          caseDone_(caseDone),
          control_(control),
          kernel_(kernel),
          progressSteps_(std::max<std::int64_t>(control.progressSteps, 1)),
          untilProgress_(progressSteps_) {}

    void Run() {
        LaneBlock b{};
        // Must equal the lane count of the advance picked below: the vector code reads every lane
        // up to its width.
        const int widest = kernel_ == LaneKernel::Avx512 ? 8 : 4;
        b.live = 0;
        while (b.live < widest && Load(b, b.live)) ++b.live;
        const LaneAdvance advance = breach_lanes::LaneAdvanceFor(kernel_);
        while (b.live > 0) {
            // Repeated before every advance, as the vector code writes back the live lanes only.
            // Being in the same phase as lane 0, a copy never brings on the costlier mixed-phase
            // step by itself.
            for (int i = b.live; i < widest; ++i) Copy(b, 0, i);
            // The largest stretch that oversteps neither the next progress call nor a lane's step
            // bound. With 1000 steps until progress, maxSteps 5000 and lanes at n = 4900 and 200,
            // it is min(1000, 100, 4800) = 100. It stays above 0, as the advance requires, because
            // a lane at its bound is finished below before the next turn.
            std::int64_t steps = untilProgress_;
            for (int i = 0; i < b.live; ++i)
                steps = std::min(steps, control_.maxSteps - b.s[i].n);
            const std::int64_t ran = advance(b, steps);
            untilProgress_ -= ran;
            // An exact test is enough: ran is at most untilProgress_.
            if (untilProgress_ == 0) {
                untilProgress_ = progressSteps_;
                if (control_.progress) {
                    std::int64_t longest = 0;
                    for (int i = 0; i < b.live; ++i) longest = std::max(longest, b.s[i].n);
                    control_.progress(longest);
                }
            }
            // Packs the lanes that go on. If lane 1 of four ends and no case is left, lane 2 moves
            // to 1 and lane 3 to 2, and live becomes 3. As live never exceeds i, no unvisited lane
            // is overwritten.
            int live = 0;
            for (int i = 0; i < b.live; ++i) {
                const bool stopped =
                    !b.ok[i] || Ended(b.s[i]) || b.s[i].n >= control_.maxSteps;
                if (stopped) {
                    // Before Load, which overwrites the lane's state and index.
                    Finish(b, i);
                    if (!Load(b, i)) continue;
                }
                if (live != i) Copy(b, i, live);
                ++live;
            }
            b.live = live;
        }
    }

private:
    // Puts the next case that can run into lane `i`. A case that breaks the
    // preconditions, or has no step to run, finishes at once. False when no
    // case is left.
    bool Load(LaneBlock& b, int i) {
        std::size_t index;
        BreachCase input;
        while (feed_(index, input)) {
            if (!InputsValid(input)) {
                caseDone_(index, BreachOutcome{});
                continue;
            }
            b.c[i] = MakeConstants(input);
            b.s[i] = StartState(b.c[i]);
            // Such a case must not enter a lane, where the stretch of steps would not be positive.
            if (control_.maxSteps <= 0) {
                caseDone_(index, Conclude(b.s[i], true, 0));
                continue;
            }
            b.trapezoidal[i] = false;
            b.triangularSteps[i] = 0;
            b.ok[i] = true;
            index_[i] = index;
            return true;
        }
        return false;
    }

    // The vector code sets triangularSteps when a lane turns trapezoidal; until then every step
    // run counts as triangular.
    void Finish(const LaneBlock& b, int i) {
        caseDone_(index_[i], Conclude(b.s[i], b.ok[i],
                                      b.trapezoidal[i] ? b.triangularSteps[i] : b.s[i].n));
    }

    void Copy(LaneBlock& b, int from, int to) {
        b.c[to] = b.c[from];
        b.s[to] = b.s[from];
        b.trapezoidal[to] = b.trapezoidal[from];
        b.triangularSteps[to] = b.triangularSteps[from];
        b.ok[to] = b.ok[from];
        index_[to] = index_[from];
    }

    // Held by reference: feed, sink and control must outlive the run.
    const BreachCaseFeed& feed_;
    const BreachOutcomeSink& caseDone_;
    const BreachRunControl& control_;
    const LaneKernel kernel_;
    std::size_t index_[breach_lanes::kMaxLanes] = {};
    const std::int64_t progressSteps_;
    // Lockstep steps left before the next progress call, from 1 to progressSteps_ whenever an
    // advance starts.
    std::int64_t untilProgress_;
};

}  // namespace

bool LaneKernelRuns(LaneKernel kernel) { return breach_lanes::ProcessorRunsLanes(kernel); }

LaneKernel FastestLaneKernel() {
    // The processor is asked once, on the first call; later calls reuse the answer.
    static const LaneKernel fastest = LaneKernelRuns(LaneKernel::Avx512) ? LaneKernel::Avx512
                                      : LaneKernelRuns(LaneKernel::Avx2) ? LaneKernel::Avx2
                                                                         : LaneKernel::Scalar;
    return fastest;
}

const char* LaneKernelName(LaneKernel kernel) {
    switch (kernel) {
        case LaneKernel::Avx512:
            return "avx512";
        case LaneKernel::Avx2:
            return "avx2";
        case LaneKernel::Scalar:
            break;
    }
    return "scalar";
}

void ComputeBreachLanes(const BreachCaseFeed& feed, const BreachOutcomeSink& caseDone,
                        const BreachRunControl& control, LaneKernel kernel) {
    if (kernel == LaneKernel::Scalar || !LaneKernelRuns(kernel)) {
        ComputeBreachBatch(feed, caseDone, control);
        return;
    }
    LaneRun(feed, caseDone, control, kernel).Run();
}

void ComputeBreachLanes(std::size_t caseCount, const BreachCaseSource& caseAt,
                        const BreachOutcomeSink& caseDone, const BreachRunControl& control,
                        LaneKernel kernel) {
    ComputeBreachLanes(FeedOfCases(caseCount, caseAt), caseDone, control, kernel);
}

std::vector<BreachOutcome> ComputeBreachLanes(const std::vector<BreachCase>& cases,
                                              const BreachRunControl& control, LaneKernel kernel) {
    std::vector<BreachOutcome> outcomes(cases.size());
    // Cases finish in any order, but each outcome is stored at its own index.
    ComputeBreachLanes(
        cases.size(), [&](std::size_t i) { return cases[i]; },
        [&](std::size_t i, const BreachOutcome& outcome) { outcomes[i] = outcome; }, control,
        kernel);
    return outcomes;
}
