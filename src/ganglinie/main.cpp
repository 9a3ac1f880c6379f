// quarvenik-ganglinie: the breach hydrograph of one case, with a summary,
// an optional CSV table and an optional SVG picture; or of every case of an
// inventory, with an overview.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "ganglinie/cli.h"
#include "ganglinie/interruption.h"
#include "ganglinie/messages.h"
#include "platform/system.h"

namespace {

// Address space that must be left when the program starts. The C++ runtime
// sets aside its reserve for exceptions before main; under a limit so tight
// that even that failed, a later lack of memory could not be reported and
// would abort. Where this much cannot be had either, the run ends at once.
constexpr std::size_t kStartReserve = std::size_t{256} << 10;

}  // namespace

int main(int argc, char** argv) {
    void* reserve = std::malloc(kStartReserve);
    if (reserve == nullptr) {
        ReportShortOfMemory(std::cerr);
        return kExitMemory;
    }
    std::free(reserve);
    // A full disk or a file-size limit is a write error that removes the
    // unfinished files, not an end in the middle of writing them.
    IgnoreFileSizeLimitSignal();
    InterruptionWatch watch;
    const int code = WithMemoryGuard(std::cerr, [&] {
        return RunGanglinie(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
    });
    if (code == kExitInterrupted) watch.End();
    return code;
}
