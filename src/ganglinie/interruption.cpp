#include "ganglinie/interruption.h"

#include "platform/interruption.h"

void StopIfInterrupted() {
    if (InterruptRequested()) throw RunInterrupted{};
}

HydrographRunOptions InterruptibleRun() {
    HydrographRunOptions options;
    options.poll = StopIfInterrupted;
    return options;
}
