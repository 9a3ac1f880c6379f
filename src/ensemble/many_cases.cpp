#include "ensemble/many_cases.h"

#include <algorithm>
#include <atomic>
#include <new>

#include "ensemble/case_pool.h"

namespace {

// Lockstep steps between two polls: about ten milliseconds.
constexpr std::int64_t kPollSteps = std::int64_t{1} << 16;

}  // namespace

std::vector<BreachOutcome> ComputeCases(const std::vector<BreachCase>& cases,
                                        const ParallelRun& parallel) {
    std::vector<BreachOutcome> outcomes(cases.size());
    // Polled every few milliseconds, so that short memory in another worker
    // or an interruption stops the run at once.
    const auto poll = [&] {
        if (CaseRunShortOfMemory()) throw std::bad_alloc();
        if (parallel.poll) parallel.poll();
    };
    BreachRunControl control;
    control.progressSteps = kPollSteps;
    control.progress = [&](std::int64_t) { poll(); };
    // The workers take the cases one at a time from one counter as their
    // slots or lanes free up, so that they all end within about one case
    // of each other however few cases there are per thread. Each case
    // writes only its own outcome.
    std::atomic<std::size_t> next{0};
    const BreachCaseFeed feed = [&](std::size_t& index, BreachCase& input) {
        index = next.fetch_add(1, std::memory_order_relaxed);
        if (index >= cases.size()) return false;
        input = cases[index];
        return true;
    };
    const BreachOutcomeSink done = [&](std::size_t i, const BreachOutcome& outcome) {
        outcomes[i] = outcome;
        if (parallel.finished) parallel.finished->fetch_add(1, std::memory_order_relaxed);
    };
    const std::size_t workers = std::min(std::max<std::size_t>(parallel.jobs, 1), cases.size());
    RunInCaseOrder(
        workers, workers,
        [&](std::size_t) {
            poll();
            ComputeBreachLanes(feed, done, control, parallel.kernel);
        },
        [](std::size_t) {});
    return outcomes;
}
