#include "ensemble/many_cases.h"

#include <algorithm>
#include <new>

#include "ensemble/case_pool.h"

namespace {

// Cases that a worker takes at a time: enough to keep the lockstep slots
// full most of the time, few enough that the threads share the end of a
// run evenly.
constexpr std::size_t kChunkCases = 8 * kBreachBatchSlots;

// Lockstep steps between two polls: about ten milliseconds.
constexpr std::int64_t kPollSteps = std::int64_t{1} << 16;

}  // namespace

std::vector<BreachOutcome> ComputeCases(const std::vector<BreachCase>& cases,
                                        const ParallelRun& parallel) {
    std::vector<BreachOutcome> outcomes(cases.size());
    const std::size_t chunks = (cases.size() + kChunkCases - 1) / kChunkCases;
    // Polled every few milliseconds, so that short memory in another worker
    // or an interruption stops the run at once.
    const auto poll = [&] {
        if (CaseRunShortOfMemory()) throw std::bad_alloc();
        if (parallel.poll) parallel.poll();
    };
    BreachRunControl control;
    control.progressSteps = kPollSteps;
    control.progress = [&](std::int64_t) { poll(); };
    // Each chunk writes only its own outcomes, so the threads share
    // nothing but the cases they read.
    RunInCaseOrder(
        chunks, parallel.jobs,
        [&](std::size_t chunk) {
            poll();
            const std::size_t first = chunk * kChunkCases;
            const std::size_t count = std::min(kChunkCases, cases.size() - first);
            ComputeBreachBatch(
                count, [&](std::size_t i) { return cases[first + i]; },
                [&](std::size_t i, const BreachOutcome& outcome) {
                    outcomes[first + i] = outcome;
                    if (parallel.finished) parallel.finished->fetch_add(1, std::memory_order_relaxed);
                },
                control);
        },
        [](std::size_t) {});
    return outcomes;
}
