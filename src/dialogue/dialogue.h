// The console dialogue: banner, mode question, interactive case, batch run.
#pragma once

#include <string>

#include "model/breach_model.h"

enum class InputMode { Batch, Interactive };

void PrintBanner();
InputMode AskInputMode();
// Computes one case: QBmax and BB from Vw, HD, BK, mD, Qin.
using BreachFunction = void (*)(double& QBmax, double& BB, double Vw, double HD, double BK,
                                double mD, double Qin);

// Runs one case typed at the console and writes its report. The model and
// the report's path are parameters only so that a fuzzer can exercise the
// dialogue quickly and outside the working directory.
void RunInteractiveCase(BreachFunction compute = ComputeBreach,
                        const std::string& reportPath = "OutputFile.txt");

// The files of the batch run: the fixed names in the working directory,
// other paths only for tests and fuzzers.
struct BatchFiles {
    std::string input = "InputFile.txt";
    std::string report = "OutputFile4FileInput.txt";
};

// Runs every case of InputFile.txt and writes the batch report. The model
// is a parameter only so that a fuzzer can exercise the driver quickly.
void RunBatch(BreachFunction compute = ComputeBreach, const BatchFiles& files = BatchFiles());

// The whole run: banner, mode question, one branch, pause. Returns the exit code.
int RunQuarvenik();
