#include "report/report_common.h"

#include <cstdio>
#include <ctime>
#include <ostream>

#include "platform/atomic_output_file.h"
#include "platform/file_identity.h"
#include "platform/system.h"
#include "report/report.h"

const char* const kReportRule = "----------------------------------------------------\n";

std::string DateTimeText() {
    // Formatted here rather than by strftime or asctime: every C library
    // then gives the same 24 characters, day of the month padded by a blank.
    static const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    if (!LocalTime(std::time(nullptr), local) || local.tm_wday < 0 || local.tm_wday > 6 ||
        local.tm_mon < 0 || local.tm_mon > 11 || local.tm_year + 1900 < 1000 ||
        local.tm_year + 1900 > 9999) {
        return "??? ??? ?? ??:??:?? ????\n";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %04d\n", kWeekdays[local.tm_wday],
                  kMonths[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    return text;
}

ReportResult WriteReport(const std::string& path, const std::string& input,
                         const std::function<void(std::ostream& file)>& write) {
    // A link of either kind from the report to the input file: the cases
    // would be replaced by their results.
    if (SameOutputFile(path, input)) return ReportResult::CannotOpen;
    // The signals that end the process wait until the new file is named for
    // removal, and again while it is renamed: either it is in place or it
    // is gone when the process ends by the signal. Declared first, ended
    // last, after `report` has removed what it left.
    EndingSignalGuard signals(nullptr, true);
    // Text mode: the reports end their lines as the system's text files do.
    AtomicOutputFile report(path, StandardStreams(), FileMode::Text);
    report.AllowNewFileInPlace();
    if (!report.Open()) return ReportResult::CannotOpen;
    signals.RemoveOnSignal(report.UncommittedFile());
    signals.Release();
    write(report.Stream());  // on an exception the new file goes with `report`
    // A full disk, a file-size limit or a lost device must neither be
    // reported as success nor cost the earlier report.
    if (!report.Close()) return ReportResult::Incomplete;
    signals.Hold();
    if (!report.Commit()) return ReportResult::Incomplete;
    return ReportResult::Written;
}
