// Breach model: case constants and the time-stepping simulation of an
// erosional breach through an earthen embankment dam. No I/O here, so the
// model can be reused (calculator, hydrograph tool) and tested alone.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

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

// Observer that does nothing; the calculator's path uses it, and the
// compiler removes the call entirely.
inline void IgnoreBreachStep(double, double, double, double, double) {}

// The step loop. After every step `observe(t, Qi, Q, h, z)` is called with
// the time, water level and apex elevation at the start of the step and the
// step's inflow and outflow. The step observer never sees the state after
// the last step, so `observeEnd(t, h, z)` is called once with it when the
// loop has stopped (not for inputs that break the preconditions).
//
// Inputs that break the loop's preconditions (Vw, HD, BK, mD <= 0, Qin < 0,
// anything not finite), a state that turns non-finite and a run that reaches
// kMaxBreachSteps all give NaN for both results, so callers can tell.
// `steps` is the number of steps run, `stepsBeforeTrapezoidal` the number
// run before the first trapezoidal step (equal to `steps` if there is none).
template <class Observer, class EndObserver>
void SimulateBreach(double& QBmax, double& BB, std::int64_t& steps,
                    std::int64_t& stepsBeforeTrapezoidal, double Vw, double HD, double BK,
                    double mD, double Qin, Observer&& observe, EndObserver&& observeEnd) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QBmax = nan;
    BB = nan;
    steps = 0;
    stepsBeforeTrapezoidal = 0;
    const bool finiteInputs = std::isfinite(Vw) && std::isfinite(HD) && std::isfinite(BK) &&
                              std::isfinite(mD) && std::isfinite(Qin);
    if (!finiteInputs || !(Vw > 0) || !(HD > 0) || !(BK > 0) || !(mD > 0) || !(Qin >= 0)) {
        return;
    }

    const BreachCalibration cal = CalibrateBreach(Vw, HD, BK);
    const double K = cal.K;
    const double m = cal.m;
    const double alpha = cal.alpha;
    const double q = Qin / 100;

    const double sb = std::sin(kBreachSideAngle);
    const double cb = std::cos(kBreachSideAngle);
    const double tb = std::tan(kBreachSideAngle);
    const double sqrt4905 = std::pow(4.905, 0.5);
    const double p08 = std::pow(0.8, 2.5);
    const double c28sq = std::pow(28.0, 2.0);
    const double fourThirds = 1.3333333333333333;
    const double oneMinusM = 1 - m;
    const double alphaM = alpha * m;

    double t = 0;
    double h = HD;
    double z = HD * 0.99;
    double Qprev = 0;
    double E = 1;
    bool peak = false;
    double Qmax = 0;
    std::int64_t n = 0;

    // Bookkeeping shared by both phases; false when the run must stop.
    auto finish = [&](double Qi, double Q, double hNew, double zNew) {
        observe(t, Qi, Q, h, z);
        if (Qmax < Q) Qmax = Q;
        t = t + 0.01;
        E = std::fabs(Q - Qi);
        if (Qprev > Q) peak = true;
        h = hNew;
        z = zNew;
        Qprev = Q;
        ++n;
        return std::isfinite(Q) && std::isfinite(hNew) && std::isfinite(zNew);
    };
    // The end test: the peak has passed and the outflow is back to within
    // 0.1 m3/s of the inflow.
    auto ended = [&] { return !(E > 0.1) && peak; };
    auto running = [&] { return !ended() && n < kMaxBreachSteps; };
    auto commonS = [&] {
        return std::pow(9 * std::pow(z, 2.0) + 4 * std::pow(h, 2.0) - 8 * z * h, 0.5) +
               (2 * h + 3 * z);
    };

    // Triangular phase: V-notch with its apex at z >= 0. z never rises, so
    // once it is below the base every later step is trapezoidal.
    bool ok = true;
    while (ok && running() && !(z < 0)) {
        const double Qi = t >= 100 ? Qin : t * q;
        const double S = commonS();
        const double d = h - z;
        const double hb = HD - z;
        const double T = (3924 * d * sb) * (3.9240000000000004 * d);
        const double R = sb * (0.4 * d);
        const double F = std::pow(T / (c28sq * std::pow(R, fourThirds)), 1.5);
        const double zNew = z + ((0.4 * S) / cb) * K * F / (-2 * hb * tb) / (BK + mD * hb) * 0.01;
        const double Qd = std::pow(d, 2.5) * (p08 * sqrt4905) * tb;
        const double hNew = h + std::pow(h, oneMinusM) * ((Qi - Qd) * 0.01) / alphaM;
        const double Q = std::pow(0.8 * d, 2.5) * sqrt4905 * tb;
        ok = finish(Qi, Q, hNew, zNew);
    }
    const std::int64_t triangularSteps = n;

    // Trapezoidal phase: the breach bottom lies on the dam base.
    while (ok && running()) {
        const double Qi = t >= 100 ? Qin : t * q;
        const double S = commonS();
        const double hc = 0.2 * S;
        const double y = hc - 2 * z;
        const double e = hc - z;
        const double A = hc * y;
        const double R = A / (2 * (hc / sb - z));
        const double T = (9.81 * y / (2 * e) / 5 * S) * (9810 * R);
        const double F = std::pow(T / (c28sq * std::pow(R, fourThirds)), 1.5);
        const double zNew = z + ((0.4 * S) / cb) * K * F / (-2 * HD * tb) / (BK + mD * HD) * 0.01;
        const double Ad = (y / 5) * S;
        const double Qd = std::pow(4.905 * Ad / e, 0.5) * Ad * tb;
        const double hNew = h + (std::pow(h, oneMinusM) * (Qi - Qd) / alphaM) * 0.01;
        const double Q = std::pow(e, -0.5) * (sqrt4905 * std::pow(A, 1.5)) * tb;
        ok = finish(Qi, Q, hNew, zNew);
    }

    observeEnd(t, h, z);
    steps = n;
    stepsBeforeTrapezoidal = triangularSteps;
    if (!ok || !ended()) return;  // non-finite state or step bound: results stay NaN

    QBmax = Qmax;
    BB = BreachBottomWidth(z);
}

template <class Observer>
void SimulateBreach(double& QBmax, double& BB, std::int64_t& steps,
                    std::int64_t& stepsBeforeTrapezoidal, double Vw, double HD, double BK,
                    double mD, double Qin, Observer&& observe) {
    SimulateBreach(QBmax, BB, steps, stepsBeforeTrapezoidal, Vw, HD, BK, mD, Qin,
                   std::forward<Observer>(observe), [](double, double, double) {});
}

// QBmax [m3/s] and BB [m] of one case.
void ComputeBreach(double& QBmax, double& BB, double Vw, double HD, double BK, double mD,
                   double Qin);
