// The exit codes and the messages of quarvenik-ganglinie that both of its
// commands (one case, an inventory) give.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>

#include "platform/atomic_output_file.h"

constexpr int kExitUsage = 2;    // a usage error or a rejected value; nothing written
constexpr int kExitStopped = 3;  // the run stopped without a result; nothing written
constexpr int kExitFile = 4;     // an output could not be written; no output replaced
constexpr int kExitMemory = 5;   // not enough memory; no half-written file
// Ended by an interruption (Ctrl-C, SIGTERM ...); main then ends the
// process as the interruption itself would have.
constexpr int kExitInterrupted = 130;

// The beginning of every message of the tool.
inline const char* const kMessagePrefix = "quarvenik-ganglinie: ";

// The messages of an output file that cannot be opened (for the reason
// `why`), written completely or replaced, on `err`; `what` is "CSV-Datei",
// "SVG-Datei" ...
void ReportCannotCreate(std::ostream& err, const char* what, const std::filesystem::path& path,
                        OpenFailure why);
void ReportNotWritten(std::ostream& err, const char* what, const std::filesystem::path& path);
void ReportNotReplaceable(std::ostream& err, const char* what, const std::filesystem::path& path,
                          OpenFailure why);

// The sentences, each begun with a blank, that name the likely cause of a
// file that cannot be written or replaced: another program holds it open.
// Empty for another reason `why`.
const char* HeldOpenSentences(OpenFailure why);

// The message of a standard output that failed after the output files were
// put in place (`files`: there were some).
void ReportStandardOutputFailed(std::ostream& err, bool files);

// The message of a lack of memory.
void ReportShortOfMemory(std::ostream& err);

// Runs `body`; an allocation failure in it ends with a German message on
// `err` and kExitMemory instead of an abort. Output files that `body` had
// begun are removed as it unwinds.
int WithMemoryGuard(std::ostream& err, const std::function<int()>& body);
