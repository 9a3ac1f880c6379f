// quarvenik-ganglinie: the breach hydrograph of one case, with a summary,
// an optional CSV table and an optional SVG picture; or of every case of an
// inventory, with an overview.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "ganglinie/cli.h"
#include "ganglinie/interruption.h"
#include "ganglinie/messages.h"
#include "platform/memory_reserve.h"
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
        std::optional<InterruptionWatch> watch;
    } run{argc, argv, std::nullopt};
    const int code = WithMemoryGuard(std::cerr, [&run] {
        run.watch.emplace();
        return RunGanglinie(std::vector<std::string>(run.argv + 1, run.argv + run.argc), std::cout,
                            std::cerr);
    });
    // A signal that came after the files were begun ends the process by
    // itself, whatever the run's end: a calling script sees it.
    if (run.watch) run.watch->End();
    return code;
}
