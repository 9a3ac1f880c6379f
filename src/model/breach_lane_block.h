// What the lane driver (breach_lanes.cpp) hands to the vector code of one
// instruction set (breach_lanes_avx512.cpp, breach_lanes_avx2.cpp): the
// cases of the lanes as the scalar kernels keep them. The vector code is
// compiled for its instruction set and reached only through the functions
// below, after the processor has been asked; nothing else of it may be
// linked in (the test vector_kernel_symbols checks its objects).
#pragma once

#include <cstdint>

#include "model/breach_step.h"

enum class LaneKernel : std::uint8_t;

namespace breach_lanes {

constexpr int kMaxLanes = 8;

struct LaneBlock {
    breach_step::Constants c[kMaxLanes];
    breach_step::State s[kMaxLanes];
    bool trapezoidal[kMaxLanes];  // the phase: once set, never cleared
    std::int64_t triangularSteps[kMaxLanes];
    bool ok[kMaxLanes];  // false once the state has turned non-finite
    // Lanes [0, live) hold cases; the others, up to the width, a copy of
    // lane 0 whose end does not count.
    int live;
};

// Advances the lanes of `block` until a live one has ended or turned
// non-finite, or `steps` (> 0) steps have run; returns the steps run.
using LaneAdvance = std::int64_t (*)(LaneBlock& block, std::int64_t steps);

std::int64_t AdvanceLanes8Avx512(LaneBlock& block, std::int64_t steps);
std::int64_t AdvanceLanes4Avx2(LaneBlock& block, std::int64_t steps);

// The steps an observed advance records at most.
constexpr int kObservedSteps = 64;

// What an observed advance records of step k of lane i, as a step observer
// of SimulateBreachCase sees it: the model's time, level and apex at the
// step's start, its inflow and outflow.
struct LaneSteps {
    double t[kObservedSteps][kMaxLanes];
    double Qi[kObservedSteps][kMaxLanes];
    double Q[kObservedSteps][kMaxLanes];
    double h[kObservedSteps][kMaxLanes];
    double z[kObservedSteps][kMaxLanes];
};

// LaneAdvance for at most kObservedSteps steps, each recorded.
using LaneObserve = std::int64_t (*)(LaneBlock& block, std::int64_t steps, LaneSteps& record);

std::int64_t ObserveLanes8Avx512(LaneBlock& block, std::int64_t steps, LaneSteps& record);
std::int64_t ObserveLanes4Avx2(LaneBlock& block, std::int64_t steps, LaneSteps& record);

// The advances of a lane kernel that runs here (breach_lanes_sleef.cpp; a
// build without SLEEF, breach_lanes_none.cpp, has none).
LaneAdvance LaneAdvanceFor(LaneKernel kernel);
LaneObserve LaneObserveFor(LaneKernel kernel);

// Whether the processor can run the kernel (see LaneKernelRuns).
bool ProcessorRunsLanes(LaneKernel kernel);

}  // namespace breach_lanes
