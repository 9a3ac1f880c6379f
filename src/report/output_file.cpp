#include <ostream>

#include "report/report.h"
#include "report/report_common.h"

void WriteOutputFile(double QBmax, double BB, double Vw, double HD, double BK, double mD,
                     double Qin, const std::string& path) {
    const std::string created = DateTimeText();  // the time the report was asked for
    WriteReport(path, "Resultate sind in OutputFile.txt gespeichert.\n\n", [&](std::ostream& file) {
        file << "\n" << kReportRule;
        file << "Output file erstellt am: " << created;
        file << kReportRule << std::endl;
        file << "Eingabe Parameter:" << std::endl;
        file << "------------------\n" << std::endl;
        file << "Stauvolumen Vw:      " << Vw << " [m3]\n" << std::endl;
        file << "Dammhoehe HD:        " << HD << " [m]\n" << std::endl;
        file << "Dammkronenbreite BK: " << BK << " [m]\n" << std::endl;
        file << "Dammneigung mD :     " << mD << " [-]\n" << std::endl;
        file << "Zufluss Qin:         " << Qin << " [m3/s]\n\n" << std::endl;
        file << "Ergebnis Modell nach Quarvenik:" << std::endl;
        file << "-------------------------------\n" << std::endl;
        file << "Maximaler Breschenabfluss QBmax = ";
        file.setf(std::ios::fixed, std::ios::floatfield);
        file.precision(1);
        file << RoundToTenth(QBmax) << " m3/s\n" << std::endl;
        file << "Breschenbreite an der Basis BB = " << RoundToTenth(BB) << " m\n" << std::endl;
    });
}
