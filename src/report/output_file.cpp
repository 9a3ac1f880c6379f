/*
 * Lays out one case as labelled text with units, inputs first and results last, and leaves opening
 * and replacing the file to WriteReport.
 */
#include <ostream>

#include "report/report.h"
#include "report/report_common.h"

ReportResult WriteOutputFile(const ReportRow& row, const std::filesystem::path& path,
                             const std::filesystem::path& input) {
    const std::string created = DateTimeText();  // the time the report was asked for
    const BreachCase& in = row.input;
    // The function refers to this call's locals, which still exist because WriteReport runs it
    // before returning.
    return WriteReport(path, input, [&](std::ostream& file) {
        file << "\n" << kReportRule;
        file << "Output file erstellt am: " << created;
        file << kReportRule << std::endl;
        file << "Eingabe Parameter:" << std::endl;
        file << "------------------\n" << std::endl;
        file << "Stauvolumen Vw:      " << in.Vw << " [m3]\n" << std::endl;
        file << "Dammhoehe HD:        " << in.HD << " [m]\n" << std::endl;
        file << "Dammkronenbreite BK: " << in.BK << " [m]\n" << std::endl;
        file << "Dammneigung mD :     " << in.mD << " [-]\n" << std::endl;
        file << "Zufluss Qin:         " << in.Qin << " [m3/s]\n\n" << std::endl;
        file << "Ergebnis Modell nach Quarvenik:" << std::endl;
        file << "-------------------------------\n" << std::endl;
        file << "Maximaler Breschenabfluss QBmax = ";
        // Set only now, so that the inputs above keep the default notation; both settings last, so
        // BB below gets one decimal too.
        file.setf(std::ios::fixed, std::ios::floatfield);
        file.precision(1);
        // Rounded before the stream formats it: 0.25 becomes 0.3, however the library treats ties.
        file << RoundToTenth(row.QBmax) << " m3/s\n" << std::endl;
        file << "Breschenbreite an der Basis BB = " << RoundToTenth(row.BB) << " m\n" << std::endl;
    });
}
