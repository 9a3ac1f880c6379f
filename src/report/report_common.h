// Pieces shared by the single-case and the batch report.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

#include "report/report.h"

// Writes a report to `path` through `write`. The content goes to a new file
// beside the report, which replaces the report only once it has been
// written and closed without error, so a failed write keeps the earlier
// report, and so does a signal that ends the process meanwhile: the new
// file goes first; on Windows Ctrl-C, Ctrl-Break or a closed console window
// let the write end, the new file go, and then end the process. A report
// that cannot be written at all (a directory, a write-protected file, the
// input file `input` itself through a link) is CannotOpen, and `write` is
// not called.
ReportResult WriteReport(const std::filesystem::path& path, const std::filesystem::path& input,
                         const std::function<void(std::ostream& file)>& write);

// The hyphen row above and below the creation time.
extern const char* const kReportRule;
