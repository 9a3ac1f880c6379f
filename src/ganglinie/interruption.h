// Ctrl-C (SIGINT), SIGTERM, and the signals of an output or terminal that
// went away (a closed pipe, a closed terminal) during a run of
// quarvenik-ganglinie: the run stops at the next table row or case, its
// temporary files are removed as it unwinds, and the process then ends by
// the signal as it would have without this, so that a calling script sees
// the interruption.
#pragma once

#include <iosfwd>
#include <utility>
#include <vector>

#include "hydrograph/hydrograph.h"

// Thrown where a run notices the interruption.
struct RunInterrupted {};

// While it lives, the watched signals only set a flag. Its End ends the
// process by the signal that came, if one came.
class InterruptionWatch {
public:
    InterruptionWatch();
    ~InterruptionWatch();
    InterruptionWatch(const InterruptionWatch&) = delete;
    InterruptionWatch& operator=(const InterruptionWatch&) = delete;

    // Restores the signals' actions; if one of them came, raises it again.
    void End();

private:
    void Restore();

    using Handler = void (*)(int);
    std::vector<std::pair<int, Handler>> previous_;  // each signal and its earlier action
    bool restored_ = false;
};

// True once a watched signal has come; from any thread.
bool InterruptRequested();

// Throws RunInterrupted if a watched signal has come.
void StopIfInterrupted();

// The options of a hydrograph run that stops soon after a watched signal.
HydrographRunOptions InterruptibleRun();

// The end of a run whose files are all in place. Once the renames have
// begun they are completed, so that no set of files is left half old, half
// new; a watched signal that came meanwhile is told on `err` and the run
// ends with kExitInterrupted, after which InterruptionWatch::End ends the
// process by the signal. 0 where none came. Without `files` the message
// says only that the run was stopped.
int EndAfterTheRenames(std::ostream& err, bool files);
