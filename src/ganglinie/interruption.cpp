/*
 * Turns a requested interruption into an exception while cases are computed, and into an exit code
 * once the output files are in place.
 */
#include "ganglinie/interruption.h"

#include <ostream>

#include "ganglinie/messages.h"
#include "platform/interruption.h"

void StopIfInterrupted() {
    if (InterruptRequested()) throw RunInterrupted{};
}

HydrographRunOptions InterruptibleRun() {
    HydrographRunOptions options;
    options.poll = StopIfInterrupted;
    return options;
}

// Checks the request afresh, so a signal arriving after the last poll still changes the exit code.
int EndAfterTheRenames(std::ostream& err, bool files) {
    if (!InterruptRequested()) return 0;
    err << kMessagePrefix
        << (files ? "Abgebrochen, als die Dateien schon ersetzt wurden: sie sind alle geschrieben."
                  : "Abgebrochen.")
        << "\n";
    return kExitInterrupted;
}
