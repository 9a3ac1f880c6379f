// An interruption of quarvenik-ganglinie (Ctrl-C, SIGTERM, a closed pipe
// or terminal; on Windows also Ctrl-Break and a closed console window, see
// platform/interruption.h): the run stops at the next table row or case,
// its temporary files are removed as it unwinds, and main then ends the
// process as the interruption would have, so that a calling script sees
// it.
#pragma once

#include "hydrograph/hydrograph.h"

// Thrown where a run notices the interruption.
struct RunInterrupted {};

// Throws RunInterrupted if an interruption has been requested.
void StopIfInterrupted();

// The options of a hydrograph run that stops soon after an interruption.
HydrographRunOptions InterruptibleRun();
