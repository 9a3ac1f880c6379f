#include "report/report_common.h"

#include <cstdio>
#include <ctime>
#include <ostream>

#include "platform/atomic_output_file.h"
#include "platform/file_identity.h"
#include "platform/interruption.h"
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

namespace {

ReportResult WriteThroughTemporaryFile(const std::filesystem::path& path,
                                       const std::function<void(std::ostream& file)>& write) {
    // The signals that end the process wait until the new file is named for
    // removal, and again while it is renamed: either it is in place or it
    // is gone when the process ends by the signal. Declared first, ended
    // last, after `report` has removed what it left.
    EndingSignalGuard signals(nullptr, true);
    // Text mode: the reports end their lines as the system's text files do.
    AtomicOutputFile report(path, StandardStreams(), FileMode::Text);
    report.AllowNewFileInPlace();
    if (!report.Open())
        return {ReportStatus::CannotOpen, report.Failure() == OpenFailure::InUse};
    signals.RemoveOnSignal(report.UncommittedFile());
    signals.Release();
    write(report.Stream());  // on an exception the new file goes with `report`
    // A full disk, a file-size limit or a lost device must neither be
    // reported as success nor cost the earlier report.
    if (!report.Close()) return {ReportStatus::Incomplete, false};
    signals.Hold();
    // Interrupted (Windows): the earlier report stays, and the new file goes.
    if (InterruptRequested()) return {ReportStatus::Incomplete, false};
    if (!report.Commit())
        return {ReportStatus::Incomplete, report.Failure() == OpenFailure::InUse};
    return {ReportStatus::Written, false};
}

}  // namespace

ReportResult WriteReport(const std::filesystem::path& path, const std::filesystem::path& input,
                         const std::function<void(std::ostream& file)>& write) {
    // A link of either kind from the report to the input file: the cases
    // would be replaced by their results.
    if (SameOutputFile(path, input)) return {ReportStatus::CannotOpen, false};
    // Windows has no signal that could remove the open file: Ctrl-C or a
    // closed console window while the report is written waits until the
    // new file is removed, and then ends the program as it would have at
    // once. The POSIX signals are the guard's.
    const InterruptWatch watch(InterruptWatch::Signals::LeftAlone);
    const ReportResult result = WriteThroughTemporaryFile(path, write);
    EndIfInterrupted();
    return result;
}
