// The console dialogue: banner, mode question, interactive case, batch run.
#pragma once

#include <cstddef>

#include "model/breach_model.h"

enum class InputMode { Batch, Interactive };

void PrintBanner();
InputMode AskInputMode();
void RunInteractiveCase();
// Computes all cases of a batch run, as ComputeBreachBatch does.
using BatchFunction = void (*)(std::size_t caseCount, const BreachCaseSource& caseAt,
                               const BreachOutcomeSink& caseDone, const BreachRunControl& control);

// Runs every case of InputFile.txt and writes the batch report. The model
// is a parameter only so that a fuzzer can exercise the driver quickly.
void RunBatch(BatchFunction compute = ComputeBreachBatch);

// The whole run: banner, mode question, one branch, pause. Returns the exit code.
int RunQuarvenik();
