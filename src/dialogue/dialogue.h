// The console dialogue: banner, mode question, interactive case, batch run.
#pragma once

#include "model/breach_model.h"

enum class InputMode { Batch, Interactive };

void PrintBanner();
InputMode AskInputMode();
void RunInteractiveCase();
// Computes one case: QBmax and BB from Vw, HD, BK, mD, Qin.
using BreachFunction = void (*)(double& QBmax, double& BB, double Vw, double HD, double BK,
                                double mD, double Qin);

// Runs every case of InputFile.txt and writes the batch report. The model
// is a parameter only so that a fuzzer can exercise the driver quickly.
void RunBatch(BreachFunction compute = ComputeBreach);

// The whole run: banner, mode question, one branch, pause. Returns the exit code.
int RunQuarvenik();
