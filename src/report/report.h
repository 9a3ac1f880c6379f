// Result reports and the rounding of the results for display. The reports
// say how the writing went; the dialogue tells the console.
#pragma once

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

enum class ReportResult {
    Written,
    CannotOpen,  // not even begun (a directory, a write-protected file); nothing changed
    Incomplete,  // could not be written completely; the earlier report stays
};

// The input file of the calculator, which no report may replace.
inline const char* const kInputFile = "InputFile.txt";

// Writes the report of one interactive case, replacing any earlier one
// unless the report's path leads to `input`.
ReportResult WriteOutputFile(const ReportRow& row, const std::string& path = "OutputFile.txt",
                             const std::string& input = kInputFile);

// Writes the batch report, one tab-separated row per case, replacing any
// earlier one unless the report's path leads to `input`.
ReportResult WriteOutputFile4FileInput(const std::vector<ReportRow>& rows,
                                       const std::string& path = "OutputFile4FileInput.txt",
                                       const std::string& input = kInputFile);
