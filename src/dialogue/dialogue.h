// The console dialogue: banner, mode question, interactive case, batch run.
#pragma once

enum class InputMode { Batch, Interactive };

void PrintBanner();
InputMode AskInputMode();
void RunInteractiveCase();
void RunBatch();

// The whole run: banner, mode question, one branch, pause. Returns the exit code.
int RunQuarvenik();
