#include "report/report_common.h"

#include <ctime>
#include <ostream>

#include "dialogue/console.h"
#include "report/report.h"

const char* const kReportRule = "----------------------------------------------------\n";

std::string DateTimeText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[64];
    if (localtime_r(&now, &local) == nullptr ||
        std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local) == 0) {
        return "??? ??? ?? ??:??:?? ????\n";
    }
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
