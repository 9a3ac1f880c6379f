// One time step of the breach simulation, cut into stages at its power
// calls. The single-case loop runs the stages one after the other; the batch
// kernel runs each stage for several cases before the next stage, so that
// the processor gets independent power calls to overlap. Both call these
// functions, so the formulas exist once and give the same bits either way.
//
// The formulas are templates over their maths (`ScalarMaths` here: doubles
// and the C library's pow), so that the lane kernel (breach_lanes.h) runs
// the same formulas on several cases in the lanes of a vector register.
#pragma once

#include <cmath>
#include <cstdint>

#include "model/breach_case.h"

namespace breach_step {

// Doubles and the C library's pow: the calculator's and the single case's
// maths. A lane kernel has its own, with a vector type for Real.
struct ScalarMaths {
    using Real = double;
    static double Pow(double x, double y) { return std::pow(x, y); }
    static double Select(bool condition, double yes, double no) { return condition ? yes : no; }
};

// Values that do not change during a step, for the stage functions. Built
// inline so that the compiler folds them.
struct Fixed {
    double sb, cb, tb;  // sine, cosine and tangent of the breach side angle
    double sqrt4905;    // 4.905^0.5
    double p08;         // 0.8^2.5
    double c28sq;       // 28^2
};

inline Fixed FixedValues() {
    return {std::sin(kBreachSideAngle), std::cos(kBreachSideAngle), std::tan(kBreachSideAngle),
            std::pow(4.905, 0.5),       std::pow(0.8, 2.5),         std::pow(28.0, 2.0)};
}

constexpr double kFourThirds = 1.3333333333333333;

// The constants of one case (of each lane's case).
template <class Maths>
struct ConstantsOf {
    using R = typename Maths::Real;
    R HD, BK, mD, Qin;
    R q;          // slope of the inflow ramp, Qin / 100
    R K;          // erosion rate factor
    R oneMinusM;  // exponent of the inverse storage slope, 1 - m
    R alphaM;     // alpha * m
};
using Constants = ConstantsOf<ScalarMaths>;

// The state between two steps.
struct State {
    double t;        // time [s]
    double h;        // water level [m]
    double z;        // breach apex elevation [m]
    double Qprev;    // outflow of the previous step [m3/s]
    double E;        // |Q - Qi| of the latest step [m3/s]
    double Qmax;     // largest outflow so far [m3/s]
    bool peak;       // the outflow has fallen once
    std::int64_t n;  // steps run
    // The first step with the largest outflow so far and its inflow.
    std::int64_t QmaxStep;
    double QmaxInflow;
};

// What one stage hands to the next within a step.
template <class Maths>
struct WorkOf {
    using Real = typename Maths::Real;
    Real Qi;          // inflow of the step
    Real S;           // term common to both phases
    Real d, hb;       // triangular: head over the apex, breach depth
    Real y, e, A;     // trapezoidal: section terms and flow area
    Real R, T, Rpow;  // hydraulic radius, shear term, R^(4/3)
    Real F;           // erosion driver
    Real Q, hNew, zNew;
};
using Work = WorkOf<ScalarMaths>;

// Precondition of the step formulas for one case.
inline bool InputsValid(const BreachCase& c) {
    const bool finite = std::isfinite(c.Vw) && std::isfinite(c.HD) && std::isfinite(c.BK) &&
                        std::isfinite(c.mD) && std::isfinite(c.Qin);
    return finite && c.Vw > 0 && c.HD > 0 && c.BK > 0 && c.mD > 0 && c.Qin >= 0;
}

inline Constants MakeConstants(const BreachCase& c) {
    const BreachCalibration cal = CalibrateBreach(c.Vw, c.HD, c.BK);
    return {c.HD, c.BK, c.mD, c.Qin, c.Qin / 100, cal.K, 1 - cal.m, cal.alpha * cal.m};
}

inline State StartState(const Constants& c) {
    return {0, c.HD, c.HD * 0.99, 0, 1, 0, false, 0, 0, 0};
}

// The stages read the time, level and apex (t, h, z) of `s`: a State, or
// the lanes' state of a lane kernel.

// Stage 1: the inflow of the ramp and the common term S.
template <class Maths, class Level>
inline void BeginStep(const ConstantsOf<Maths>& c, const Level& s, WorkOf<Maths>& w) {
    w.Qi = Maths::Select(s.t >= 100, c.Qin, s.t * c.q);
    w.S = Maths::Pow(9 * Maths::Pow(s.z, 2.0) + 4 * Maths::Pow(s.h, 2.0) - 8 * s.z * s.h, 0.5) +
          (2 * s.h + 3 * s.z);
}

// Stage 2, V-notch with its apex at z >= 0: the section, then R^(4/3).
template <class Maths, class Level>
inline void TriangularSection(const ConstantsOf<Maths>& c, const Level& s, WorkOf<Maths>& w) {
    const Fixed k = FixedValues();
    w.d = s.h - s.z;
    w.hb = c.HD - s.z;
    w.T = (3924 * w.d * k.sb) * (3.9240000000000004 * w.d);
    w.R = k.sb * (0.4 * w.d);
}

// Stage 2, breach bottom on the dam base (z < 0): the section, then R^(4/3).
template <class Maths, class Level>
inline void TrapezoidalSection(const Level& s, WorkOf<Maths>& w) {
    const Fixed k = FixedValues();
    const typename Maths::Real hc = 0.2 * w.S;
    w.y = hc - 2 * s.z;
    w.e = hc - s.z;
    w.A = hc * w.y;
    w.R = w.A / (2 * (hc / k.sb - s.z));
    w.T = (9.81 * w.y / (2 * w.e) / 5 * w.S) * (9810 * w.R);
}

// Stage 2, both phases: R^(4/3) of the section's hydraulic radius.
template <class Maths>
inline void SectionPower(WorkOf<Maths>& w) {
    w.Rpow = Maths::Pow(w.R, kFourThirds);
}

// Stage 3, both phases: the erosion driver.
template <class Maths>
inline void Shear(WorkOf<Maths>& w) {
    w.F = Maths::Pow(w.T / (FixedValues().c28sq * w.Rpow), 1.5);
}

// Stage 4, triangular: erosion, level balance and outflow.
template <class Maths, class Level>
inline void TriangularFinish(const ConstantsOf<Maths>& c, const Level& s, WorkOf<Maths>& w) {
    const Fixed k = FixedValues();
    w.zNew =
        s.z + ((0.4 * w.S) / k.cb) * c.K * w.F / (-2 * w.hb * k.tb) / (c.BK + c.mD * w.hb) * 0.01;
    const typename Maths::Real Qd = Maths::Pow(w.d, 2.5) * (k.p08 * k.sqrt4905) * k.tb;
    w.hNew = s.h + Maths::Pow(s.h, c.oneMinusM) * ((w.Qi - Qd) * 0.01) / c.alphaM;
    w.Q = Maths::Pow(0.8 * w.d, 2.5) * k.sqrt4905 * k.tb;
}

// Stage 4, trapezoidal: erosion, level balance and outflow.
template <class Maths, class Level>
inline void TrapezoidalFinish(const ConstantsOf<Maths>& c, const Level& s, WorkOf<Maths>& w) {
    const Fixed k = FixedValues();
    w.zNew =
        s.z + ((0.4 * w.S) / k.cb) * c.K * w.F / (-2 * c.HD * k.tb) / (c.BK + c.mD * c.HD) * 0.01;
    const typename Maths::Real Ad = (w.y / 5) * w.S;
    const typename Maths::Real Qd = Maths::Pow(4.905 * Ad / w.e, 0.5) * Ad * k.tb;
    w.hNew = s.h + (Maths::Pow(s.h, c.oneMinusM) * (w.Qi - Qd) / c.alphaM) * 0.01;
    w.Q = Maths::Pow(w.e, -0.5) * (k.sqrt4905 * Maths::Pow(w.A, 1.5)) * k.tb;
}

// Stages 1 to 4 of one step of K cases in lockstep, each stage for all of
// them before the next, so that their power calls are independent of each
// other and overlap. A slot has the case's constants `c`, its state `s`,
// its phase `trapezoidal` (once set, never cleared) and `triangularSteps`,
// the steps before its first trapezoidal one.
template <int K, class Slot>
inline void StagesInLockstep(Slot* slots, Work* w) {
    for (int i = 0; i < K; ++i) BeginStep(slots[i].c, slots[i].s, w[i]);
    for (int i = 0; i < K; ++i) {
        Slot& slot = slots[i];
        if (!slot.trapezoidal && slot.s.z < 0) {
            slot.trapezoidal = true;
            slot.triangularSteps = slot.s.n;
        }
        if (slot.trapezoidal) {
            TrapezoidalSection(slot.s, w[i]);
        } else {
            TriangularSection(slot.c, slot.s, w[i]);
        }
        SectionPower(w[i]);
    }
    for (int i = 0; i < K; ++i) Shear(w[i]);
    for (int i = 0; i < K; ++i) {
        if (slots[i].trapezoidal) {
            TrapezoidalFinish(slots[i].c, slots[i].s, w[i]);
        } else {
            TriangularFinish(slots[i].c, slots[i].s, w[i]);
        }
    }
}

// Stage 5: the bookkeeping of the step. False if the new state is not
// finite: the run must stop there.
inline bool EndStep(State& s, const Work& w) {
    if (s.Qmax < w.Q) {
        s.Qmax = w.Q;
        s.QmaxStep = s.n;
        s.QmaxInflow = w.Qi;
    }
    s.t = s.t + 0.01;
    s.E = std::fabs(w.Q - w.Qi);
    if (s.Qprev > w.Q) s.peak = true;
    s.h = w.hNew;
    s.z = w.zNew;
    s.Qprev = w.Q;
    ++s.n;
    return std::isfinite(w.Q) && std::isfinite(w.hNew) && std::isfinite(w.zNew);
}

// The end test: the peak has passed and the outflow is back to within
// 0.1 m3/s of the inflow.
inline bool Ended(const State& s) { return !(s.E > 0.1) && s.peak; }

// The outcome of a run that has stopped: `ok` false if the state turned
// non-finite; a run that neither ended nor failed reached the step bound.
inline BreachOutcome Conclude(const State& s, bool ok, std::int64_t triangularSteps) {
    BreachOutcome out;
    out.steps = s.n;
    out.stepsBeforeTrapezoidal = triangularSteps;
    if (!ok) {
        out.status = BreachStatus::NonFinite;
    } else if (!Ended(s)) {
        out.status = BreachStatus::StepLimit;
    } else {
        out.status = BreachStatus::Computed;
        out.QBmax = s.Qmax;
        out.peakStep = s.QmaxStep;
        out.peakInflow = s.QmaxInflow;
        out.BB = BreachBottomWidth(s.z);
        out.endApex = s.z;
    }
    return out;
}

}  // namespace breach_step
