// The sign of life of the tool's long runs (an inventory, a Monte Carlo
// run): one line on the terminal with the samples done of all, the dams
// done of all, the time since the start and an estimate of the rest,
// updated at most once a second and replaced by the run's next line. Only
// where standard output and standard error are both the terminal: nothing
// of it goes into a file or a pipe.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <string>

#include "console/progress.h"

// What a run has to do: `dams` (0 for a single case) and, with the Monte
// Carlo run, `samples` in all (0 without).
struct RunSize {
    std::size_t dams = 0;
    std::uint64_t samples = 0;
};

// What is done, as counted.
struct RunDone {
    std::size_t dams = 0;
    std::uint64_t samples = 0;
};

// The line's text after `seconds` with `done` of `size`: "Stichproben
// 12'345 von 50'000, Daemme 3 von 50, 1:42 vergangen, noch etwa 5:10"
// (76 characters: an 80-column terminal holds it); the estimate once
// something is done; the time since the start left out where the whole
// would not fit in `width` columns.
std::string RunProgressText(const RunSize& size, const RunDone& done, double seconds,
                            std::size_t width);

// Times as the line gives them: minutes and seconds "0:42", "12:05", from
// an hour on with the hours "1:02:05".
std::string DurationText(double seconds);

class RunProgress {
public:
    // On the tool's streams `out` and `err` (std::cout, std::cerr to show
    // anything).
    RunProgress(std::ostream& out, std::ostream& err, const RunSize& size);
    ~RunProgress();
    RunProgress(const RunProgress&) = delete;
    RunProgress& operator=(const RunProgress&) = delete;

    // Counted by the Monte Carlo runs (ParallelRun::finished), any thread.
    std::atomic<std::uint64_t>& Samples() { return samples_; }
    // A dam computed, any thread.
    void DamDone() { dams_.fetch_add(1, std::memory_order_relaxed); }
    // Shows or updates the line when it is due; any thread, often: a thread
    // that finds another drawing goes on at once.
    void Poll();
    // Writes the run's `line` on standard output in place of the line.
    void Print(const std::string& line);

private:
    std::ostream& out_;
    const RunSize size_;
    const std::chrono::steady_clock::time_point start_;
    std::atomic<std::uint64_t> samples_{0};
    std::atomic<std::size_t> dams_{0};
    std::mutex mutex_;
    ProgressLine line_;
};
