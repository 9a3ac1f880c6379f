// libFuzzer target: arbitrary bytes as InputFile.txt through the reader and
// the batch driver. The process end of the fatal paths becomes an exception,
// so every input ends either in a complete report or in one exit code.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "dialogue/dialogue.h"

namespace {

[[noreturn]] void ThrowExitCode(int code) { throw code; }

// The driver, not the model, is under test: a stand-in that keeps the
// model's precondition check (NaN results) but costs nothing per case.
void QuickBreach(std::size_t caseCount, const BreachCaseSource& caseAt,
                 const BreachOutcomeSink& caseDone, const BreachRunControl&) {
    for (std::size_t i = 0; i < caseCount; ++i) {
        const BreachCase c = caseAt(i);
        const bool valid = std::isfinite(c.Vw) && std::isfinite(c.HD) && std::isfinite(c.BK) &&
                           std::isfinite(c.mD) && std::isfinite(c.Qin) && c.Vw > 0 && c.HD > 0 &&
                           c.BK > 0 && c.mD > 0 && c.Qin >= 0;
        BreachOutcome outcome;
        if (valid) outcome = {c.Vw * 1e-3 + c.Qin, c.HD + c.BK, BreachStatus::Computed, 1, 1};
        caseDone(i, outcome);
    }
}

void Fail(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char dir[] = "/tmp/quarvenik-fuzz-XXXXXX";
    if (mkdtemp(dir) == nullptr || chdir(dir) != 0) std::abort();
    SetEndProcessFunction(ThrowExitCode);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream file("InputFile.txt", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::remove("OutputFile4FileInput.txt");
    std::istringstream in;  // no key for the pause: it returns at once
    std::ostringstream out;
    std::ostringstream err;
    SetConsoleStreams(in, out, err);

    int code = 0;
    try {
        RunBatch(QuickBreach);
    } catch (int exitCode) {
        code = exitCode;
    }

    if (code == 0) {
        if (out.str().find("\nInputFile.txt wurde erfolgreich eingelesen.\n") == std::string::npos)
            Fail("success message missing");
        std::ifstream report("OutputFile4FileInput.txt", std::ios::binary);
        std::string line;
        std::size_t lines = 0;
        while (std::getline(report, line)) ++lines;
        if (lines < 12) Fail("report shorter than its header and footer");
    } else if (code < 1 || code > 5) {
        Fail("unexpected exit code");
    } else if (code == 1 ? err.str().empty() : out.str().find("Taste") == std::string::npos) {
        Fail("fatal end without its message or pause");
    }
    return 0;
}
