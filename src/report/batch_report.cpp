#include <ostream>

#include "report/report.h"
#include "report/report_common.h"

void WriteOutputFile4FileInput(const std::vector<double>& QBmax, const std::vector<double>& BB,
                               const std::vector<double>& Vw, const std::vector<double>& HD,
                               const std::vector<double>& BK, const std::vector<double>& mD,
                               const std::vector<double>& Qin, const std::string& path) {
    const std::string created = DateTimeText();
    const char* const success = "\nResultate sind in OutputFile4FileInput.txt gespeichert.\n\n";
    WriteReport(path, success, [&](std::ostream& file) {
        file << kReportRule;
        file << "Output file erstellt am: " << created;
        file << kReportRule << std::endl;
        file << "#Vw\tHD\tBK\tmD\tQin\tQBmax\tBB" << std::endl;
        file << "#[m3]\t[m]\t[m]\t[-]\t[m3/s]\t[m3/s]\t[m]" << std::endl;

        // Every row starts in the default notation again, whatever the
        // results of the row before switched to.
        const std::ios::fmtflags defaultFlags = file.flags();
        const std::streamsize defaultPrecision = file.precision();
        for (std::size_t i = 0; i < QBmax.size(); ++i) {
            file.flags(defaultFlags);
            file.precision(defaultPrecision);
            file << Vw[i] << "\t" << HD[i] << "\t" << BK[i] << "\t" << mD[i] << "\t" << Qin[i]
                 << "\t";
            file.setf(std::ios::fixed, std::ios::floatfield);
            file.precision(1);
            file << RoundToTenth(QBmax[i]) << "\t";
            file.precision(1);
            file << RoundToTenth(BB[i]) << std::endl;
        }

        file << kReportRule << std::endl;
        file << "QBmax: Maximaler Breschenabfluss [m3/s]\n" << std::endl;
        file << "BB: Breschenbreite an der Basis [m]\n" << std::endl;
    });
}
