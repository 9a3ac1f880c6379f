// The step loop of the lane kernels, for the files of one instruction set
// each, which give it their `Maths`: Real, a vector of `Width` doubles
// with the compiler's element-wise operators (each operation rounded on
// its own, as on doubles), Mask, what its comparisons give, and
//   Pow(x, y)            SLEEF's pow of 1 ulp with FMA, lane by lane (the
//                        square for y = 2, as in the scalar kernels)
//   Select(m, yes, no)   yes where m is set, no elsewhere
//   Any(m), All(m)       over the lanes
//   Abs(x), Finite(x)
//   Lane(x, i), SetLane(x, i, value), SetMask(m, i, bool)
// The formulas are breach_step's; what is here is the bookkeeping of
// breach_step::EndStep and of SimulateBreachCase's loop in lanes.
// Everything here has internal linkage, so that nothing compiled for one
// instruction set is linked in place of the same function of another.
#pragma once

#include <cstdint>

#include "model/breach_lane_block.h"
#include "model/breach_step.h"

namespace breach_lanes {
namespace {

template <class Maths>
struct LanesState {
    using R = typename Maths::Real;
    using M = typename Maths::Mask;
    R t, h, z, Qprev, E, Qmax, QmaxInflow;
    R n, QmaxStep, triangularSteps;  // step counts, exact in doubles
    M peak, trapezoidal;
};

// Without a record for AdvanceLanesNN, with one (Record) for ObserveLanesNN.
template <class Maths, int Width, bool Record = false>
std::int64_t AdvanceLanes(LaneBlock& b, std::int64_t steps, LaneSteps* record = nullptr) {
    using namespace breach_step;
    using M = typename Maths::Mask;
    ConstantsOf<Maths> c;
    LanesState<Maths> s;
    M live;
    for (int i = 0; i < Width; ++i) {
        const Constants& ci = b.c[i];
        Maths::SetLane(c.HD, i, ci.HD);
        Maths::SetLane(c.BK, i, ci.BK);
        Maths::SetLane(c.mD, i, ci.mD);
        Maths::SetLane(c.Qin, i, ci.Qin);
        Maths::SetLane(c.q, i, ci.q);
        Maths::SetLane(c.K, i, ci.K);
        Maths::SetLane(c.oneMinusM, i, ci.oneMinusM);
        Maths::SetLane(c.alphaM, i, ci.alphaM);
        const State& si = b.s[i];
        Maths::SetLane(s.t, i, si.t);
        Maths::SetLane(s.h, i, si.h);
        Maths::SetLane(s.z, i, si.z);
        Maths::SetLane(s.Qprev, i, si.Qprev);
        Maths::SetLane(s.E, i, si.E);
        Maths::SetLane(s.Qmax, i, si.Qmax);
        Maths::SetLane(s.QmaxInflow, i, si.QmaxInflow);
        Maths::SetLane(s.n, i, static_cast<double>(si.n));
        Maths::SetLane(s.QmaxStep, i, static_cast<double>(si.QmaxStep));
        Maths::SetLane(s.triangularSteps, i, static_cast<double>(b.triangularSteps[i]));
        Maths::SetMask(s.peak, i, si.peak);
        Maths::SetMask(s.trapezoidal, i, b.trapezoidal[i]);
        Maths::SetMask(live, i, i < b.live);
    }
    M ok = live | ~live;  // all set
    std::int64_t k = 0;
    while (k < steps) {
        // z never rises: once below the base, a lane stays trapezoidal.
        const M turns = ~s.trapezoidal & (s.z < 0);
        if (Maths::Any(turns)) {
            s.trapezoidal = s.trapezoidal | turns;
            s.triangularSteps = Maths::Select(turns, s.n, s.triangularSteps);
        }
        WorkOf<Maths> w;
        BeginStep(c, s, w);
        if constexpr (Record) {
            for (int i = 0; i < Width; ++i) {
                record->t[k][i] = Maths::Lane(s.t, i);
                record->h[k][i] = Maths::Lane(s.h, i);
                record->z[k][i] = Maths::Lane(s.z, i);
                record->Qi[k][i] = Maths::Lane(w.Qi, i);
            }
        }
        if (Maths::All(s.trapezoidal)) {
            TrapezoidalSection(s, w);
            SectionPower(w);
            Shear(w);
            TrapezoidalFinish(c, s, w);
        } else if (!Maths::Any(s.trapezoidal)) {
            TriangularSection(c, s, w);
            SectionPower(w);
            Shear(w);
            TriangularFinish(c, s, w);
        } else {
            // Both phases in the lanes: each lane takes its own phase's
            // section into the shared powers and its own phase's finish.
            WorkOf<Maths> v = w;
            TriangularSection(c, s, v);
            TrapezoidalSection(s, w);
            const M trap = s.trapezoidal;
            w.R = Maths::Select(trap, w.R, v.R);
            w.T = Maths::Select(trap, w.T, v.T);
            SectionPower(w);
            Shear(w);
            v.F = w.F;
            TriangularFinish(c, s, v);
            TrapezoidalFinish(c, s, w);
            w.zNew = Maths::Select(trap, w.zNew, v.zNew);
            w.hNew = Maths::Select(trap, w.hNew, v.hNew);
            w.Q = Maths::Select(trap, w.Q, v.Q);
        }
        if constexpr (Record)
            for (int i = 0; i < Width; ++i) record->Q[k][i] = Maths::Lane(w.Q, i);
        // breach_step::EndStep, lane by lane.
        const M larger = s.Qmax < w.Q;
        s.Qmax = Maths::Select(larger, w.Q, s.Qmax);
        s.QmaxStep = Maths::Select(larger, s.n, s.QmaxStep);
        s.QmaxInflow = Maths::Select(larger, w.Qi, s.QmaxInflow);
        s.t = s.t + 0.01;
        s.E = Maths::Abs(w.Q - w.Qi);
        s.peak = s.peak | (s.Qprev > w.Q);
        s.h = w.hNew;
        s.z = w.zNew;
        s.Qprev = w.Q;
        s.n = s.n + 1;
        ++k;
        ok = Maths::Finite(w.Q) & Maths::Finite(w.hNew) & Maths::Finite(w.zNew);
        // breach_step::Ended, or a state that is not finite.
        const M stops = ~ok | (~(s.E > 0.1) & s.peak);
        if (Maths::Any(stops & live)) break;
    }
    for (int i = 0; i < b.live; ++i) {
        State& si = b.s[i];
        si.t = Maths::Lane(s.t, i);
        si.h = Maths::Lane(s.h, i);
        si.z = Maths::Lane(s.z, i);
        si.Qprev = Maths::Lane(s.Qprev, i);
        si.E = Maths::Lane(s.E, i);
        si.Qmax = Maths::Lane(s.Qmax, i);
        si.QmaxInflow = Maths::Lane(s.QmaxInflow, i);
        si.n = static_cast<std::int64_t>(Maths::Lane(s.n, i));
        si.QmaxStep = static_cast<std::int64_t>(Maths::Lane(s.QmaxStep, i));
        si.peak = Maths::Lane(s.peak, i) != 0;
        b.trapezoidal[i] = Maths::Lane(s.trapezoidal, i) != 0;
        b.triangularSteps[i] = static_cast<std::int64_t>(Maths::Lane(s.triangularSteps, i));
        b.ok[i] = Maths::Lane(ok, i) != 0;
    }
    return k;
}

// The Maths of `Width` lanes in a vector type `V` of the compiler with
// SLEEF's pow for it.
template <class V, int Width, V (*PowOf)(V, V)>
struct VectorMaths {
    using Real = V;
    using Mask = decltype(V{} < V{});
    static V Pow(V x, V y) { return PowOf(x, y); }
    // The compilers make std::pow(x, 2.0) the square, rounded once, in
    // the scalar kernels; so here too.
    static V Pow(V x, double y) { return y == 2.0 ? x * x : PowOf(x, V{} + y); }
    static V Select(Mask m, V yes, V no) { return m ? yes : no; }
    static bool Any(Mask m) {
        bool any = false;
        for (int i = 0; i < Width; ++i) any |= m[i] != 0;
        return any;
    }
    static bool All(Mask m) {
        bool all = true;
        for (int i = 0; i < Width; ++i) all &= m[i] != 0;
        return all;
    }
    static V Abs(V x) { return x < 0 ? -x : x; }
    // x - x is 0 for a finite x and NaN for infinities and NaN.
    static Mask Finite(V x) { return x - x == 0; }
    static double Lane(V x, int i) { return x[i]; }
    static auto Lane(Mask m, int i) { return m[i]; }
    static void SetLane(V& x, int i, double value) { x[i] = value; }
    static void SetMask(Mask& m, int i, bool set) { m[i] = set ? -1 : 0; }
};

}  // namespace
}  // namespace breach_lanes
