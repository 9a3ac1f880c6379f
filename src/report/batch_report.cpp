/*
 * Hands WriteReport a function that writes the heading, one tab-separated line per case and a
 * legend; WriteReport decides whether and where it runs. An empty list still gives heading and
 * legend. The stream's number format is state shared by the rows, so it is reset for each.
 */
#include <ostream>

#include "report/report.h"
#include "report/report_common.h"

ReportResult WriteOutputFile4FileInput(const std::vector<ReportRow>& rows,
                                       const std::filesystem::path& path,
                                       const std::filesystem::path& input) {
    const std::string created = DateTimeText();
    return WriteReport(path, input, [&](std::ostream& file) {
        file << kReportRule;
        // The text brings its own newline, so the rule starts on a new line.
        file << "Output file erstellt am: " << created;
        file << kReportRule << std::endl;
        file << "#Vw\tHD\tBK\tmD\tQin\tQBmax\tBB" << std::endl;
        file << "#[m3]\t[m]\t[m]\t[-]\t[m3/s]\t[m3/s]\t[m]" << std::endl;

        // Every row starts in the default notation again, whatever the
        // results of the row before switched to.
        const std::ios::fmtflags defaultFlags = file.flags();
        // Precision counts significant digits in the default notation but decimals in the fixed
        // one: left at 1, a double 1234 would print as 1e+03.
        const std::streamsize defaultPrecision = file.precision();
        for (const ReportRow& row : rows) {
            const BreachCase& in = row.input;
            file.flags(defaultFlags);
            file.precision(defaultPrecision);
            file << in.Vw << "\t" << in.HD << "\t" << in.BK << "\t" << in.mD << "\t" << in.Qin
                 << "\t";
            file.setf(std::ios::fixed, std::ios::floatfield);
            file.precision(1);
            file << RoundToTenth(row.QBmax) << "\t";
            file.precision(1);
            file << RoundToTenth(row.BB) << std::endl;
        }

        file << kReportRule << std::endl;
        file << "QBmax: Maximaler Breschenabfluss [m3/s]\n" << std::endl;
        file << "BB: Breschenbreite an der Basis [m]\n" << std::endl;
    });
}
