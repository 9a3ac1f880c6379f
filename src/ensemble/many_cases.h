// Many runs of the model at once: independent cases on worker threads,
// each advancing several in lockstep; no output.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/breach_model.h"

// How many cases run at once: `jobs` worker threads, each advancing
// kBreachBatchSlots cases in lockstep. `poll` is called every few
// milliseconds on each of them and may stop the run by throwing; the
// first exception comes out of ComputeCases. `finished`, if set, counts
// the cases finished, for a progress line.
struct ParallelRun {
    std::size_t jobs = 1;
    std::function<void()> poll;
    std::atomic<std::uint64_t>* finished = nullptr;
};

// The outcomes of `cases`, by index: each bit for bit that of
// SimulateBreachCase, whatever the number of threads or the order in which
// they finish.
std::vector<BreachOutcome> ComputeCases(const std::vector<BreachCase>& cases,
                                        const ParallelRun& parallel);
