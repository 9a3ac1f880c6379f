// libFuzzer target: arbitrary bytes as InputFile.txt through the reader and
// the batch driver. The process end of the fatal paths becomes an exception,
// so every input ends either in a complete report or in one exit code.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "console/console.h"
#include "dialogue/dialogue.h"
#include "fuzz_support.h"

namespace {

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BatchFiles files;
    files.input = fuzz::FilePath("InputFile.txt");
    files.report = fuzz::FilePath("OutputFile4FileInput.txt");
    {
        std::ofstream file(files.input, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::remove(files.report.c_str());
    std::istringstream in;  // no key for the pause: it returns at once
    std::ostringstream out;
    std::ostringstream err;
    SetConsoleStreams(in, out, err);

    int code = 0;
    try {
        RunBatch(QuickBreach, files);
    } catch (int exitCode) {
        code = exitCode;
    }

    if (code == 0) {
        if (out.str().find("\nInputFile.txt wurde erfolgreich eingelesen.\n") == std::string::npos)
            fuzz::Fail("success message missing");
        if (fuzz::LineCount(files.report) < 12)
            fuzz::Fail("report shorter than its header and footer");
    } else if (code < 1 || code > 5) {
        fuzz::Fail("unexpected exit code");
    } else if (code == 1 ? err.str().empty() : out.str().find("Taste") == std::string::npos) {
        fuzz::Fail("fatal end without its message or pause");
    }
    if (code == 3) {
        // The echoed line reaches the terminal: nothing but printable ASCII,
        // tabs and the message's own line ends.
        for (const char ch : out.str()) {
            const unsigned char byte = static_cast<unsigned char>(ch);
            if (byte != '\n' && byte != '\t' && (byte < 0x20 || byte > 0x7e))
                fuzz::Fail("control or non-ASCII byte on the console");
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(fuzz::FileDirectory())) {
        const std::string name = entry.path().filename().string();
        if (name != "InputFile.txt" && name != "OutputFile4FileInput.txt")
            fuzz::Fail("a temporary file was left behind");
    }
    return 0;
}
