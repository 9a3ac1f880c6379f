// An interruption of quarvenik-ganglinie (Ctrl-C, SIGTERM, a closed pipe
// or terminal; on Windows also Ctrl-Break and a closed console window, see
// platform/interruption.h): the run stops at the next table row or case,
// its temporary files are removed as it unwinds, and main then ends the
// process as the interruption would have, so that a calling script sees
// it.
#pragma once

#include <iosfwd>

#include "hydrograph/hydrograph.h"

// Thrown where a run notices the interruption.
struct RunInterrupted {};

// Throws RunInterrupted if an interruption has been requested.
void StopIfInterrupted();

// The options of a hydrograph run that stops soon after an interruption.
HydrographRunOptions InterruptibleRun();

// The end of a run whose files are all in place. Once the renames have
// begun they are completed, so that no set of files is left half old, half
// new; a watched signal that came meanwhile is told on `err` and the run
// ends with kExitInterrupted, after which main ends the process as the
// interruption would have (EndIfInterrupted). 0 where none came. Without
// `files` the message says only that the run was stopped.
int EndAfterTheRenames(std::ostream& err, bool files);
