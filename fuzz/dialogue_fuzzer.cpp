// libFuzzer target: arbitrary bytes as the console input of the dialogue:
// the mode question, the five typed values with their checks and
// re-prompts, and the end of the input. The model is a stand-in that
// records what reaches it, so the target checks that no rejected value gets
// through and that every accepted one is echoed as it is computed.
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "console/console.h"
#include "dialogue/dialogue.h"
#include "fuzz_support.h"

namespace {

double computed[5];
bool modelCalled = false;

BreachOutcome RecordingBreach(const BreachCase& input, const BreachRunControl&) {
    const double values[5] = {input.Vw, input.HD, input.BK, input.mD, input.Qin};
    for (int i = 0; i < 5; ++i) {
        if (!std::isfinite(values[i])) fuzz::Fail("a value that is not finite reached the model");
        if (i < 4 ? !(values[i] > 0) : !(values[i] >= 0))
            fuzz::Fail("a value that breaks the zero rule or is negative reached the model");
        computed[i] = values[i];
    }
    modelCalled = true;
    BreachOutcome outcome;
    outcome.QBmax = input.Vw * 1e-3 + input.Qin;
    outcome.BB = input.HD + input.BK;
    outcome.status = BreachStatus::Computed;
    return outcome;
}

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// After a complete case: five echoes of exactly the computed values, the
// results and the report.
void CheckCompleteCase(const std::string& console, const std::string& reportPath) {
    if (!modelCalled) fuzz::Fail("the case ended without the model");
    if (Count(console, "\nSie haben ") != 5) fuzz::Fail("not five echoes");
    const char* const names[] = {"Vw", "HD", "BK", "mD", "Qin"};
    for (int i = 0; i < 5; ++i) {
        std::ostringstream echo;
        echo << "\nSie haben " << names[i] << " = " << computed[i] << " ";
        if (console.find(echo.str()) == std::string::npos)
            fuzz::Fail("an echo differs from the value computed");
    }
    if (console.find("\n\nMaximaler Breschenabfluss QBmax = ") == std::string::npos)
        fuzz::Fail("no result line");
    if (fuzz::LineCount(reportPath) != 26) fuzz::Fail("the report does not have 26 lines");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string reportPath = fuzz::FilePath("OutputFile.txt");
    std::remove(reportPath.c_str());
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    std::ostringstream err;
    SetConsoleStreams(in, out, err);
    modelCalled = false;

    int code = 0;
    InputMode mode = InputMode::Batch;
    try {
        mode = AskInputMode();
        if (mode == InputMode::Interactive) RunInteractiveCase(RecordingBreach, reportPath);
        Pause();
    } catch (int exitCode) {
        code = exitCode;
    }

    const std::string console = out.str();
    if (!console.empty() && console.rfind(
                                "\nWollen Sie die Eingabeparameter aus dem InputFile.txt einlesen? "
                                "(j/n) \n",
                                0) != 0)
        fuzz::Fail("the dialogue does not begin with the mode question");
    if (code == kExitEndOfInput) {
        if (err.str() != "\nDie Eingabe wurde vorzeitig beendet.\n")
            fuzz::Fail("end of input without its message");
        if (modelCalled) fuzz::Fail("the model ran although the input ended");
    } else if (code != 0) {
        fuzz::Fail("unexpected exit code");
    } else {
        if (!err.str().empty()) fuzz::Fail("standard error written on a normal end");
        if (mode == InputMode::Interactive) CheckCompleteCase(console, reportPath);
        if (console.find("Druecken Sie eine beliebige Taste . . . ") == std::string::npos)
            fuzz::Fail("no pause at the end");
    }
    return 0;
}
