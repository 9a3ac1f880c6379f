// Many runs of the model at once: independent cases on worker threads,
// each advancing several in lockstep or in vector lanes; no output.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/breach_lanes.h"
#include "model/breach_model.h"

// How many cases run at once: `jobs` worker threads, each advancing
// several cases together by `kernel`: the scalar lockstep kernel (every
// outcome bit for bit that of SimulateBreachCase) or the lane kernel, whose
// figures differ from it in the last digits (the many-run paths take
// FastestLaneKernel()). `poll` is called every few milliseconds on each of
// them and may stop the run by throwing; the first exception comes out of
// ComputeCases. `finished`, if set, counts the cases finished, for a
// progress line.
struct ParallelRun {
    std::size_t jobs = 1;
    std::function<void()> poll;
    std::atomic<std::uint64_t>* finished = nullptr;
    LaneKernel kernel = LaneKernel::Scalar;
};

// The outcomes of `cases`, by index, whatever the number of threads or the
// order in which they finish: under the scalar kernel each bit for bit that
// of SimulateBreachCase, under a lane kernel that of the lane kernel alone.
std::vector<BreachOutcome> ComputeCases(const std::vector<BreachCase>& cases,
                                        const ParallelRun& parallel);
