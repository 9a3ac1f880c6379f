// Result reports and the rounding of the results for display. The reports
// say how the writing went; the dialogue tells the console.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/breach_case.h"

// floor(x * 10 + 0.5) * 0.1 in double precision: halfway values go up.
double RoundToTenth(double x);

// The local time as the C library's 24-character date-time text with its
// newline, for example "Tue Dec 22 00:51:52 2026\n".
std::string DateTimeText();

// One case of a report: its inputs and its unrounded results.
struct ReportRow {
    BreachCase input{};
    double QBmax = 0;
    double BB = 0;
};

enum class ReportStatus {
    Written,
    CannotOpen,  // not even begun (a directory, a write-protected file); nothing changed
    Incomplete,  // could not be written completely; the earlier report stays
};

struct ReportResult {
    ReportStatus status = ReportStatus::Written;
    // The likely cause of a failure: another program holds the report open
    // (Windows: Excel, a virus scanner) and still did after about two
    // seconds of trying again.
    bool heldOpen = false;
};

// The input file of the calculator, which no report may replace.
inline const char* const kInputFile = "InputFile.txt";

// Writes the report of one interactive case, replacing any earlier one
// unless the report's path leads to `input`.
ReportResult WriteOutputFile(const ReportRow& row,
                             const std::filesystem::path& path = "OutputFile.txt",
                             const std::filesystem::path& input = kInputFile);

// Writes the batch report, one tab-separated row per case, replacing any
// earlier one unless the report's path leads to `input`.
ReportResult WriteOutputFile4FileInput(const std::vector<ReportRow>& rows,
                                       const std::filesystem::path& path = "OutputFile4FileInput.txt",
                                       const std::filesystem::path& input = kInputFile);
