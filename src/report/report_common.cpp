#include "report/report_common.h"

#include <cstdio>
#include <ctime>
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

bool OpenReport(std::ofstream& file, const std::string& path) {
    file.open(path, std::ios::out | std::ios::trunc);
    if (file.is_open()) return true;
    ConsoleOut() << "Das Outputfile kann nicht geoeffnet werden.\n";
    return false;
}

void CloseReport(std::ofstream& file, const std::string& success) {
    file.close();
    // A full disk or a lost device must not be reported as success.
    if (file.fail()) {
        ConsoleOut() << "\nDas Outputfile konnte nicht vollstaendig geschrieben werden.\n"
                     << std::endl;
        return;
    }
    ConsoleOut() << success << std::endl;
}
