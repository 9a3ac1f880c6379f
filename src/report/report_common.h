// Pieces shared by the single-case and the batch report.
#pragma once

#include <fstream>
#include <string>

// Opens `path` for writing, replacing its content. On failure writes the
// console message and returns false.
bool OpenReport(std::ofstream& file, const std::string& path);

// Closes the report and writes `success` (followed by a line end) to the
// console, or a warning if the report could not be written completely.
void CloseReport(std::ofstream& file, const std::string& success);

// The hyphen row above and below the creation time.
extern const char* const kReportRule;
