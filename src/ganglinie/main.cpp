// quarvenik-ganglinie: the breach hydrograph of one case, with a summary,
// an optional CSV table and an optional SVG picture; or of every case of an
// inventory, with an overview.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/terminal.h"
#include "ganglinie/cli.h"
#include "ganglinie/messages.h"
#include "platform/interruption.h"
#include "platform/memory_reserve.h"
#include "platform/program_text.h"
#include "platform/system.h"

int main(int argc, char** argv) {
    KeepMemoryReserve();
    // A full disk or a file-size limit is a write error that removes the
    // unfinished files, not an end in the middle of writing them.
    IgnoreFileSizeLimitSignal();
    // Memory may lack from the start: the watch is made inside the guard,
    // and the body captures one reference only, so that std::function
    // holds it without memory of its own.
    struct {
        int argc;
        char** argv;
        std::optional<InterruptWatch> watch;
    } run{argc, argv, std::nullopt};
    const int code = WithMemoryGuard(std::cerr, [&run] {
        run.watch.emplace();
        return RunGanglinie(ProgramArguments(run.argc, run.argv), std::cout, std::cerr);
    });
    // An interruption that came after the files were begun ends the
    // process by itself, whatever the run's end: a calling script sees it.
    if (run.watch) EndIfInterrupted();
    run.watch.reset();
    // Started by a double click (or a file dropped on it), the tool has a
    // console window of its own, which closes as it ends: its usage stays
    // until a key is pressed. Only then, so that a scheduled task that was
    // given its arguments never waits.
    if (code == kExitUsage && ConsoleWindowIsOwn()) Pause();
    return code;
}
