// quarvenik-ganglinie: the breach hydrograph of one case, with a summary,
// an optional CSV table and an optional SVG picture; or of every case of an
// inventory, with an overview.
#include <iostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/terminal.h"
#include "ganglinie/cli.h"
#include "ganglinie/messages.h"
#include "platform/interruption.h"
#include "platform/program_text.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    // A full disk or a file-size limit is a write error that removes the
    // unfinished files, not an end in the middle of writing them.
    IgnoreFileSizeLimitSignal();
    int code;
    {
        InterruptWatch watch;
        code = WithMemoryGuard(std::cerr, [&] {
            return RunGanglinie(ProgramArguments(argc, argv), std::cout, std::cerr);
        });
        if (code == kExitInterrupted) EndIfInterrupted();
    }
    // Started by a double click (or a file dropped on it), the tool has a
    // console window of its own, which closes as it ends: its usage stays
    // until a key is pressed. Only then, so that a scheduled task that was
    // given its arguments never waits.
    if (code == kExitUsage && ConsoleWindowIsOwn()) Pause();
    return code;
}
