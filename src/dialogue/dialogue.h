// The console dialogue: banner, mode question, interactive case, batch run.
#pragma once

#include <cstddef>
#include <filesystem>

#include "model/breach_model.h"
#include "report/report.h"

enum class InputMode { Batch, Interactive };

void PrintBanner();
InputMode AskInputMode();
// Computes one case, as ComputeBreachCase does.
using CaseFunction = BreachOutcome (*)(const BreachCase& input, const BreachRunControl& control);
// Computes all cases of a batch run, as ComputeBreachBatch does.
using BatchFunction = void (*)(std::size_t caseCount, const BreachCaseSource& caseAt,
                               const BreachOutcomeSink& caseDone, const BreachRunControl& control);

// Runs one case typed at the console and writes its report. The model and
// the report's path are parameters only so that a fuzzer can exercise the
// dialogue quickly and outside the working directory.
// Returns how its report was written.
ReportResult RunInteractiveCase(CaseFunction compute = ComputeBreachCase,
                                const std::filesystem::path& reportPath = "OutputFile.txt");

// The files of the batch run: the fixed names in the working directory,
// other paths only for tests and fuzzers.
struct BatchFiles {
    std::filesystem::path input = kInputFile;
    std::filesystem::path report = "OutputFile4FileInput.txt";
};

// Runs every case of InputFile.txt and writes the batch report. The model
// is a parameter only so that a fuzzer can exercise the driver quickly.
// Returns how its report was written.
ReportResult RunBatch(BatchFunction compute = ComputeBreachBatch,
                      const BatchFiles& files = BatchFiles());

// The exit code of a run whose report could not be written (opened or
// completed): the results, never shown in full on the screen, are lost.
constexpr int kExitReportNotWritten = 8;

// The whole run: banner, mode question, one branch, pause. Returns the exit code.
int RunQuarvenik();
