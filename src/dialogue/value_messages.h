// The calculator's words for the value rules and for the problems of
// InputFile.txt, and what it does about them: ask again, warn, or pause and
// end the process with the exit code of the problem.
#pragma once

#include <filesystem>
#include <string>

#include "input/input_file.h"
#include "input/quantity.h"

constexpr int kExitInputFileUnreadable = 1;
constexpr int kExitInputFileEmpty = 2;
constexpr int kExitLineUnreadable = 3;
constexpr int kExitCharacterRule = 4;
constexpr int kExitZeroValue = 5;

// Checks a typed token for `quantity`; asks again on the console until a
// value is acceptable and returns it. The caller has written the prompt
// and read `token`.
double ReadTypedValue(const std::string& token, const std::string& prompt, Quantity quantity);

// Checks a token of line `lineNumber` of InputFile.txt for the quantity of
// the key `key` ("StauV", "StauH", "DammB", "Boeschung", "Zufluss").
// Returns if the value is acceptable (after a warning if it lies outside
// its application range); otherwise writes the message, waits for a key
// and ends the process with exit code 4 or 5.
void CheckFileValue(const std::string& token, const std::string& key, LineNumber lineNumber);

// Reads InputFile.txt at `path` with its warnings on the console. Every
// fatal problem of the file writes its message, waits for a key and ends
// the process (exit codes 1 to 5); otherwise the success message follows.
InputFileRead ReadBatchInput(const std::filesystem::path& path);
