// What every part of the breach model shares: the calibration, the inputs
// and outcome of one case, and the fixed values of the breach geometry.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

struct BreachCalibration {
    double c;      // erosion coefficient at the dam height
    double f;      // crest-width factor
    double K;      // erosion rate factor
    double m;      // reservoir shape exponent, 1 < m <= 2
    double alpha;  // reservoir shape coefficient, V(HD) = Vw
};

BreachCalibration CalibrateBreach(double Vw, double HD, double BK);

// Upper bound on the number of steps: the loop's own end test is not
// guaranteed to be met, and a run must never hang.
constexpr std::int64_t kMaxBreachSteps = 1000000000;

// Breach side angle from the vertical [rad]: the decimal constant, not pi/9.
constexpr double kBreachSideAngle = 0.34906585;

// Breach bottom width on the dam base for the apex elevation z [m]: the
// part of the V-notch below the base, 0 while the apex is above it. BB is
// this width for the z after the last step.
inline double BreachBottomWidth(double z) {
    const double tb = std::tan(kBreachSideAngle);
    const double width = (tb + tb) * (-z);
    return width < 0 ? 0 : width;
}

// The five inputs of one case.
struct BreachCase {
    double Vw, HD, BK, mD, Qin;
};

// Why a run gave its results, or why it gave none.
enum class BreachStatus : std::uint8_t {
    Computed,       // the end test was met: QBmax and BB are the results
    InvalidInputs,  // Vw, HD, BK, mD <= 0, Qin < 0 or a value not finite
    NonFinite,      // the state of the simulation turned non-finite
    StepLimit,      // the step bound was reached before the end test
};

// The outcome of one case. QBmax and BB are NaN unless the status is
// Computed. `steps` is the number of steps run, `stepsBeforeTrapezoidal`
// the number run before the first trapezoidal step (equal to `steps` if
// there is none).
struct BreachOutcome {
    double QBmax = std::numeric_limits<double>::quiet_NaN();
    double BB = std::numeric_limits<double>::quiet_NaN();
    BreachStatus status = BreachStatus::InvalidInputs;
    std::int64_t steps = 0;
    std::int64_t stepsBeforeTrapezoidal = 0;
    // Computed only: the first step with the outflow QBmax (it starts at
    // peakStep * 0.01 s) and the inflow of that step.
    std::int64_t peakStep = 0;
    double peakInflow = 0;
    // Computed only: the breach apex elevation after the last step [m], of
    // which BB is the width; the breach depth is HD - max(endApex, 0).
    double endApex = std::numeric_limits<double>::quiet_NaN();
};
