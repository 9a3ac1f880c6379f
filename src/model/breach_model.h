// Breach model: case constants and the time-stepping simulation of an
// erosional breach through an earthen embankment dam. No I/O here, so the
// model can be reused (calculator, hydrograph tool) and tested alone.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/breach_case.h"
#include "model/breach_step.h"

// Steps between two calls of a progress hook: a few hundredths of a second.
constexpr std::int64_t kBreachProgressSteps = std::int64_t{1} << 18;

// Cases that the batch kernel advances together (see ComputeBreachBatch).
// Three and four slots are equally fast on the benchmark's machine (about
// 0.8 of the time of the cases one after the other); more gain nothing.
// Four gives a processor that overlaps more calls the work to do so.
constexpr int kBreachBatchSlots = 4;
constexpr int kMaxBreachBatchSlots = 8;

// Hooks and limits of a run. The progress hook is called between chunks of
// steps, so the step loop itself carries no test for it.
struct BreachRunControl {
    // Called every `progressSteps` steps with the number of steps run; in a
    // batch with those of the case that has run longest.
    std::function<void(std::int64_t steps)> progress;
    std::int64_t progressSteps = kBreachProgressSteps;
    std::int64_t maxSteps = kMaxBreachSteps;
    // Batch only: cases advanced together, 1 to kMaxBreachBatchSlots.
    int slots = kBreachBatchSlots;
};

// Observer that does nothing; the calculator's path uses it, and the
// compiler removes the call entirely.
inline void IgnoreBreachStep(double, double, double, double, double) {}
inline void IgnoreBreachEnd(double, double, double) {}

// The step loop of one case. After every step `observe(t, Qi, Q, h, z)` is
// called with the time, water level and apex elevation at the start of the
// step and the step's inflow and outflow. The step observer never sees the
// state after the last step, so `observeEnd(t, h, z)` is called once with it
// when the loop has stopped (not for inputs that break the preconditions).
template <class Observer, class EndObserver>
BreachOutcome SimulateBreachCase(const BreachCase& input, const BreachRunControl& control,
                                 Observer&& observe, EndObserver&& observeEnd) {
    using namespace breach_step;
    BreachOutcome invalid;
    if (!InputsValid(input)) return invalid;

    const Constants c = MakeConstants(input);
    State s = StartState(c);
    bool ok = true;
    bool trapezoidal = false;
    std::int64_t triangularSteps = 0;
    const std::int64_t chunk = std::max<std::int64_t>(control.progressSteps, 1);
    // The loop runs in chunks between the progress calls; the chunk's end
    // takes the place of the step bound in the loop test.
    for (;;) {
        const std::int64_t chunkEnd = std::min(control.maxSteps, s.n + chunk);
        // Triangular phase: V-notch with its apex at z >= 0. z never rises,
        // so once it is below the base every later step is trapezoidal.
        if (!trapezoidal) {
            while (ok && !Ended(s) && s.n < chunkEnd && !(s.z < 0)) {
                Work w;
                BeginStep(c, s, w);
                TriangularSection(c, s, w);
                SectionPower(w);
                Shear(w);
                TriangularFinish(c, s, w);
                observe(s.t, w.Qi, w.Q, s.h, s.z);
                ok = EndStep(s, w);
            }
            if (s.z < 0) {
                trapezoidal = true;
                triangularSteps = s.n;
            }
        }
        if (trapezoidal) {
            while (ok && !Ended(s) && s.n < chunkEnd) {
                Work w;
                BeginStep(c, s, w);
                TrapezoidalSection(s, w);
                SectionPower(w);
                Shear(w);
                TrapezoidalFinish(c, s, w);
                observe(s.t, w.Qi, w.Q, s.h, s.z);
                ok = EndStep(s, w);
            }
        }
        if (!ok || Ended(s) || s.n >= control.maxSteps) break;
        if (control.progress) control.progress(s.n);
    }
    if (!trapezoidal) triangularSteps = s.n;

    observeEnd(s.t, s.h, s.z);
    return Conclude(s, ok, triangularSteps);
}

// Why a case has no result, in German: "ungueltige Werte", "die
// Simulation wurde numerisch ungueltig" or "keine Loesung nach 1000000000
// Zeitschritten"; empty for Computed. Both programs word it so.
std::string NoResultReason(BreachStatus status);

// QBmax [m3/s] and BB [m] of one case.
void ComputeBreach(double& QBmax, double& BB, double Vw, double HD, double BK, double mD,
                   double Qin);

// One case with its status, under `control` (progress hook, step bound).
BreachOutcome ComputeBreachCase(const BreachCase& input, const BreachRunControl& control);

// The cases of a batch run, by index, and where their outcomes go: the
// caller keeps both, so that a large batch needs no second copy.
using BreachCaseSource = std::function<BreachCase(std::size_t index)>;
using BreachOutcomeSink = std::function<void(std::size_t index, const BreachOutcome& outcome)>;
// Or the cases as a feed, which several threads may share: it sets the
// next case and its index and returns true, or returns false when no case
// is left.
using BreachCaseFeed = std::function<bool(std::size_t& index, BreachCase& input)>;

// All `caseCount` cases of a batch run on this thread, `control.slots` at a
// time in lockstep: each stage of a step runs for every active case before
// the next stage, so that their power calls can overlap in the processor.
// A case that has finished hands its slot to the next case. `caseAt` is
// called once for each case, in index order; `caseDone` once for each case
// as soon as it has finished, so the cases arrive out of order. Every
// outcome is bit for bit that of SimulateBreachCase, whatever its
// neighbours are.
void ComputeBreachBatch(std::size_t caseCount, const BreachCaseSource& caseAt,
                        const BreachOutcomeSink& caseDone, const BreachRunControl& control);

// The same for the cases of a feed, taken one at a time as slots free up;
// caseDone gets the feed's index of each.
void ComputeBreachBatch(const BreachCaseFeed& feed, const BreachOutcomeSink& caseDone,
                        const BreachRunControl& control);

// The feed of `caseCount` cases by index, in index order.
BreachCaseFeed FeedOfCases(std::size_t caseCount, const BreachCaseSource& caseAt);

// The same for a list of cases; the outcomes in the order of the cases.
std::vector<BreachOutcome> ComputeBreachBatch(const std::vector<BreachCase>& cases,
                                              const BreachRunControl& control);
