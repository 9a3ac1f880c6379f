// The breach hydrograph of one case: the step loop of the model, observed;
// its table rows handed out while the run goes, two bounded series for the
// picture, the volumes and volume balance, and the figures of the empirical
// regressions. No I/O here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "hydrograph/regressions.h"
#include "model/breach_lanes.h"
#include "model/breach_model.h"

// The model's time step [s].
constexpr double kBreachStep = 0.01;

// The dam a case is of, as its outputs head it (UTF-8); empty if not given.
struct DamName {
    std::string id;
    std::string name;
    bool Empty() const { return id.empty() && name.empty(); }
};
// "TS-01, Mühleweiher", "TS-01" or "Mühleweiher"; "" for none.
std::string DamNameText(const DamName& dam);

// One case and how its table is to be sampled; HydrographInput{{Vw, HD,
// BK, mD, Qin}} for the default spacing and no warnings.
struct HydrographInput {
    BreachCase values{};
    // Spacing of the table rows [s], rounded to whole steps; 0 chooses it
    // from the run (DefaultTableStride).
    double intervalSeconds = 0;
    // Warnings about values outside their application range, as the front
    // end worded them; the summary repeats them.
    std::vector<std::string> warnings{};
    DamName dam{};
};

// One step as an observer sees it: the level h and apex elevation z at its
// start, its inflow and outflow. Its start time is step * 0.01 s, exactly:
// the model's own accumulated time drifts (step 1000 starts at
// 9.999999999999831).
struct HydrographRow {
    std::int64_t step = 0;
    double Qi = 0;  // inflow [m3/s]
    double Q = 0;   // outflow through the breach [m3/s]
    double h = 0;   // water level above the dam base [m]
    double z = 0;   // breach apex elevation above the dam base [m]
};

// Receives the table rows while the run goes, so that no table is held in
// memory. Start begins the table for rows every `stride` steps and may be
// called once more when the default spacing turns out wrong at the end of
// the run (a later, higher peak): the rows of the first start are then
// void and are sent again.
class HydrographTableSink {
public:
    virtual ~HydrographTableSink() = default;
    virtual void Start(std::int64_t stride) = 0;
    virtual void Row(const HydrographRow& row) = 0;
    // False for a sink that cannot discard what it has taken (a pipe): the
    // default spacing is then found by a first run without a table.
    virtual bool Restartable() const { return true; }
};

// Steps between two table rows for an interval in seconds: the interval in
// steps of 0.01 s, rounded, at least 1 and at most kMaxBreachSteps.
std::int64_t StepsPerInterval(double intervalSeconds);

// What StepsPerInterval made of an interval: the same, rounded to whole
// steps, raised to the one step or capped at kMaxBreachSteps steps.
enum class IntervalFit { AsGiven, Rounded, Raised, Capped };
IntervalFit FitOfInterval(double intervalSeconds);

// The default spacing of the table rows: the largest of 0.01, 0.02, 0.05,
// 0.1, 0.2, 0.5, 1, 2, 5 and 10 s (in steps) that puts at least 50 rows
// before the peak, that is rows at steps 0, N, 2N, ... below `peakStep`;
// 0.01 s if none does.
std::int64_t DefaultTableStride(std::int64_t peakStep);
constexpr std::size_t kRowsBeforePeak = 50;

// The figures of a run that outlive it: what the summary's results, the
// notes, an inventory's overview, ranking, map and report take of it.
struct RunFigures {
    // Computed, or why the run stopped without a result (QBmax and BB NaN).
    BreachStatus status = BreachStatus::InvalidInputs;
    bool HasResult() const { return status == BreachStatus::Computed; }
    std::int64_t steps = 0;
    std::int64_t peakStep = 0;        // first step with the largest outflow
    std::int64_t formationStep = -1;  // FormationStep of the run
    std::int64_t maxLevelStep = 0;    // step of the highest level (`steps` for the end state)
    // The first steps that start with BB at half and at 90 % of its final
    // value (`steps` for the end state); -1 where BB = 0.
    std::int64_t halfWidthStep = -1;
    std::int64_t mostWidthStep = -1;
    double QBmax = 0;
    double BB = 0;
    double maxLevel = 0;  // highest level of the run, start and end included
    RegressionFigures regressions;
};

// What of a run the regressions of `quantity` are compared with: the
// breach share [m3/s], the model's average width [m], the model's time to
// 90 % of its final BB [s]; NaN where there is none (BB = 0).
double ComparedFigure(const RunFigures& run, RegressionQuantity quantity);
// Its name: "Breschenanteil", "QBmax mit Qin = 0", "Breite des Modells",
// "Zeit des Modells bis 90 % von BB".
const char* ComparedName(const RunFigures& run, RegressionQuantity quantity);
// Where that lies in the prediction interval of row i of kRegressions.
IntervalPosition IntervalOfRow(const RunFigures& run, std::size_t i);
// ... in the verdict's interval (VerdictRow).
inline IntervalPosition VerdictInterval(const RunFigures& run) {
    return IntervalOfRow(run, VerdictRow());
}

// Everything of one run: its figures, the end state and volumes, the
// course of the run in two bounded series, the table's spacing and what
// the table held.
struct HydrographResult {
    RunFigures figures;
    bool HasResult() const { return figures.HasResult(); }
    // Steps run before the first trapezoidal one, equal to `steps` if the
    // apex never reached the base (see FormationStep).
    std::int64_t stepsBeforeTrapezoidal = 0;
    double endLevel = 0;  // state after the last step
    double endApex = 0;
    double inflowVolume = 0;   // sum of Qi * 0.01 [m3]
    double outflowVolume = 0;  // sum of Q * 0.01 [m3]
    BreachCalibration calibration{};
    // Volume balance with the storage curve V(h) = alpha h^m.
    double startVolume = 0;
    double endVolume = 0;
    double balance = 0;          // start - end + inflow - outflow [m3]
    double relativeBalance = 0;  // balance / outflow volume

    // The table, if a sink was given: rows at steps 0, N, 2N, ... up to the
    // last step, N = tableStride.
    std::int64_t tableStride = 0;
    bool tableStrideDefault = false;  // chosen by DefaultTableStride
    std::int64_t tableRows = 0;
    double tableMaxOutflow = 0;

    // The whole run at an even stride (a power of two steps, 1000 to 2000
    // rows on long runs) with the peak and the last step.
    std::vector<HydrographRow> plot;
    // The breach phase, from the start to breachPhaseEnd (three times the
    // peak's step, at most the whole run), sampled the same way, with the
    // peak.
    std::vector<HydrographRow> breachPhase;
    std::int64_t breachPhaseEnd = 0;
};

// About a thousand points keep the picture sharp and its file small however
// long the run is.
constexpr std::size_t kPlotPoints = 1000;

// How a run is observed beyond its table.
struct HydrographRunOptions {
    std::size_t plotPoints = kPlotPoints;
    // Called every 65536 steps, a few milliseconds apart, so that a caller
    // can stop a long run by throwing (Ctrl-C); may be empty.
    std::function<void()> poll;
};

// Runs one case. Table rows go to `table` (none if null) while the run goes.
HydrographResult ComputeHydrograph(const HydrographInput& input, HydrographTableSink* table,
                                   const HydrographRunOptions& options = HydrographRunOptions());

// One case of ComputeHydrographs: its input, its table (none if null) and
// how it is observed; `id` is the caller's name for it.
struct HydrographJob {
    std::size_t id = 0;
    HydrographInput input;
    HydrographTableSink* table = nullptr;
    HydrographRunOptions options;
};

// The caller's side of ComputeHydrographs, called on the thread that runs
// it. Next must not throw; Done may, and so may a case's poll and table.
class HydrographJobs {
public:
    // The next case to run; false when none is left.
    virtual bool Next(HydrographJob& job) = 0;
    // Case `id` has run: its result, as ComputeHydrograph returns it.
    virtual void Done(std::size_t id, HydrographResult& result) = 0;
    // Case `id` threw `error` (its poll, its table or Done): it is dropped
    // and the others go on.
    virtual void Failed(std::size_t id, std::exception_ptr error) = 0;

protected:
    ~HydrographJobs() = default;
};

// Runs the cases of `jobs` up to `slots` at once in lockstep, each stage
// of a step for all of them before the next, as ComputeBreachBatch does, so
// that their independent power calls overlap; a case that has run makes
// room for the next, and a dam with inflow runs beside it with Qin = 0
// for the peak its reservoir alone releases. Every case's observers see
// what ComputeHydrograph shows them, in its order, and every result is that
// of ComputeHydrograph bit for bit, its table rows included.
//
// With a lane `kernel` that runs here, the cases run in its lanes instead
// (up to `slots` of its 8 or 4, the others copies) with SLEEF's pow: every figure within 1e-12
// relative of ComputeHydrograph's, the steps the same as far as the lane
// kernel keeps them (see breach_lanes.h); a case whose table must be made
// again for a later, higher peak is made again by the scalar stages.
void ComputeHydrographs(HydrographJobs& jobs, int slots = kBreachBatchSlots,
                        LaneKernel kernel = LaneKernel::Scalar);

// The model's formation time as a step: the first step that starts with
// the apex below the dam base, or the end of the run if only its last step
// took it there; -1 if the breach never reaches the base (BB = 0).
std::int64_t FormationStep(const BreachOutcome& outcome);
