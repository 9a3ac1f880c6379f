#include "report/report_common.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "console/console.h"
#include "console/platform.h"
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

namespace fs = std::filesystem;

// Opening an existing file for appending changes nothing in it and fails
// where writing it would fail: write protection, a file held elsewhere.
bool CanWriteExisting(const std::string& path) {
    std::ofstream probe(path, std::ios::out | std::ios::app);
    return probe.is_open();
}

// Where the content of a report goes. A regular file (also behind a
// symbolic link) or a new one is written as a new file beside it,
// `temporary`, which has the access rights of the file it replaces and is
// renamed onto `target` at the end. Devices and pipes are written in place
// (`temporary` empty) as they always were.
struct ReportFile {
    std::ofstream stream;
    std::string target;
    std::string temporary;
    bool createdInPlace = false;  // a new report written in place: removed on failure
};

// Opens the new file made for the report; false (and the file removed) if
// it cannot be opened. A lack of memory on the way removes it too.
bool OpenTemporary(ReportFile& report, bool keepPermissions, fs::perms permissions) {
    try {
        report.stream.open(report.temporary, std::ios::out | std::ios::trunc);
    } catch (...) {
        std::remove(report.temporary.c_str());
        throw;
    }
    if (!report.stream.is_open()) {
        std::remove(report.temporary.c_str());
        report.temporary.clear();
        return false;
    }
    // Once open, the rights no longer matter for writing, so the new file
    // takes the earlier report's rights before any content is written.
    if (keepPermissions) {
        std::error_code ignored;  // a file system without them keeps its own
        fs::permissions(report.temporary, permissions, ignored);
    }
    return true;
}

bool OpenReport(ReportFile& report, const std::string& path) {
    std::error_code error;
    const fs::file_status linkStatus = fs::symlink_status(path, error);
    const fs::file_status status = fs::status(path, error);
    report.target = path;
    if (fs::is_regular_file(status)) {
        // Renaming would replace a file that the user made read-only.
        if (!CanWriteExisting(path)) return false;
        if (fs::is_symlink(linkStatus)) {
            const fs::path resolved = fs::canonical(path, error);
            if (error) return false;
            report.target = resolved.string();
        }
        // Without a new file beside it, writing in place could cost the
        // earlier report on a failure: better not to write at all.
        report.temporary = CreateUniqueFile(report.target + ".tmp-");
        return !report.temporary.empty() &&
               OpenTemporary(report, true, status.permissions());
    }
    if (linkStatus.type() == fs::file_type::not_found) {
        report.temporary = CreateUniqueFile(report.target + ".tmp-");
        if (!report.temporary.empty() && OpenTemporary(report, false, fs::perms::none)) {
            return true;
        }
        // No earlier report to lose; a partial new one is removed on failure.
        report.createdInPlace = true;
    }
    report.stream.open(path, std::ios::out | std::ios::trunc);
    return report.stream.is_open();
}

// After the content is complete and closed: the new file in place of the
// report. False if the report could not be replaced.
bool PutInPlace(const ReportFile& report) {
    if (report.temporary.empty()) return true;
    return ReplaceFile(report.temporary, report.target);
}

void Discard(const ReportFile& report) {
    if (!report.temporary.empty()) std::remove(report.temporary.c_str());
    if (report.createdInPlace) std::remove(report.target.c_str());
}

}  // namespace

void WriteReport(const std::string& path, const std::string& success,
                 const std::function<void(std::ostream& file)>& write) {
    ReportFile report;
    if (!OpenReport(report, path)) {
        ConsoleOut() << "Das Outputfile kann nicht geoeffnet werden.\n";
        return;
    }
    try {
        write(report.stream);
    } catch (...) {
        report.stream.close();
        Discard(report);
        throw;
    }
    report.stream.close();
    // A full disk, a file-size limit or a lost device must neither be
    // reported as success nor cost the earlier report.
    if (report.stream.fail() || !PutInPlace(report)) {
        Discard(report);
        ConsoleOut() << "\nDas Outputfile konnte nicht vollstaendig geschrieben werden.\n"
                     << std::endl;
        return;
    }
    ConsoleOut() << success << std::endl;
}
