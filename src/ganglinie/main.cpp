// quarvenik-ganglinie: the breach hydrograph of one case, with a summary,
// an optional CSV table and an optional SVG picture; or of every case of an
// inventory, with an overview.
#include <iostream>
#include <string>
#include <vector>

#include "ganglinie/cli.h"
#include "ganglinie/interruption.h"
#include "ganglinie/messages.h"
#include "platform/program_text.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    // A full disk or a file-size limit is a write error that removes the
    // unfinished files, not an end in the middle of writing them.
    IgnoreFileSizeLimitSignal();
    InterruptionWatch watch;
    const int code = WithMemoryGuard(std::cerr, [&] {
        return RunGanglinie(ProgramArguments(argc, argv), std::cout, std::cerr);
    });
    if (code == kExitInterrupted) watch.End();
    return code;
}
