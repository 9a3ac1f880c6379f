#include "dialogue/dialogue.h"

#include <cmath>
#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/platform.h"
#include "input/input.h"
#include "model/breach_model.h"
#include "report/report.h"

namespace {

const char* const kHyphens74 =
    "--------------------------------------------------------------------------";

const char* const kBlockLetters[] = {
    "   ****   **  **    **    *****   **  **  ******  **   *  ******  **  **  ",
    "  **  **  **  **   *  *   **  **  **  **  **      ***  *    **    ** **   ",
    "  **  **  **  **  **  **  *****   **  **  ****    ** * *    **    ****    ",
    "  ** **   **  **  ******  ** **    *  *   **      **  **    **    ** **   ",
    "   *** *   ****   **  **  **  **    **    ******  **   *  ******  **  **  ",
};

const char* const kBannerText[] = {
    "QUARVENIK - Programm zur Berechnung des maximalen Breschenabflusses",
    "QBmax bei progressivem Dammbruch nach dem Breschenmodell von Quarvenik,",
    "kalibriert fuer Daemme kleiner Stauanlagen im Kalibrierungsgebiet des Modells.\n",
    "Literatur: Quarvenik, Breschenmodell fuer den progressiven Bruch",
    "von Erddaemmen kleiner Stauanlagen",
    "(vollstaendige Literaturangabe gemaess Originalveroeffentlichung des Modells).\n",
    "Programm QUARVENIK",
    "im Auftrag der fuer die Sicherheit der Stauanlagen",
    "zustaendigen Fachstelle",
};

const char* const kPrompts[] = {
    "\nGeben Sie das Stauvolumen Vw ein [m3]:",
    "\n\nGeben Sie die Dammhoehe HD ein [m]:",
    "\n\nGeben Sie die Dammkronenbreite BK ein [m]: ",
    "\n\nGeben Sie die Dammboeschungsneigung mD ein (1:mD) [-]:",
    "\n\nGeben Sie den Zufluss Qin ein [m3/s] (dieser kann auch 0 sein):",
};
const char* const kEchoPrefixes[] = {
    "\nSie haben Vw = ", "\nSie haben HD = ",  "\nSie haben BK = ",
    "\nSie haben mD = ", "\nSie haben Qin = ",
};
const char* const kEchoSuffixes[] = {
    " m3 eingegeben.",  " m eingegeben.",      " m eingegeben.",
    " [-] eingegeben.", " m3/s eingegeben.\n",
};

}  // namespace

void PrintBanner() {
    std::ostream& out = ConsoleOut();
    out << " " << std::endl;
    out << kHyphens74 << std::endl;
    for (const char* row : kBlockLetters) out << row << std::endl;
    out << kHyphens74 << std::endl;
    for (const char* line : kBannerText) out << line << std::endl;
    out << kHyphens74 << "\n\n" << std::endl;
}

InputMode AskInputMode() {
    std::ostream& out = ConsoleOut();
    for (;;) {
        out << "\nWollen Sie die Eingabeparameter aus dem InputFile.txt einlesen? (j/n) "
            << std::endl;
        const std::string answer = ReadConsoleLine();
        if (answer.size() > 1 && answer != "j -t" && answer != "n -t") {
            out << "\nDie Eingabe beeinhaltet mehr als ein Zeichen und ist ungueltig." << std::endl;
            out << "Erlaubt sind nur j (=ja) oder n (=nein).\n" << std::endl;
            continue;
        }
        const char first = answer.empty() ? '\0' : answer[0];
        if (first == 'j' || first == 'J') return InputMode::Batch;
        if (first == 'n' || first == 'N') return InputMode::Interactive;
        out << "\nDie Eingabe ist ungueltig. Erlaubt sind nur j (=ja) oder n (=nein).\n"
            << std::endl;
    }
}

void RunInteractiveCase(BreachFunction compute, const std::string& reportPath) {
    std::ostream& out = ConsoleOut();
    double values[5];
    for (int i = 0; i < 5; ++i) {
        out << kPrompts[i] << " ";
        const std::string token = ReadConsoleToken();
        values[i] = ReadTypedValue(token, kPrompts[i], kQuantityKeys[i]);
        out << kEchoPrefixes[i] << values[i] << kEchoSuffixes[i] << std::endl;
    }
    const double Vw = values[0];
    const double HD = values[1];
    const double BK = values[2];
    const double mD = values[3];
    const double Qin = values[4];

    double QBmax;
    double BB;
    compute(QBmax, BB, Vw, HD, BK, mD, Qin);
    if (std::isnan(QBmax)) {
        out << "\nDie Berechnung konnte fuer diese Werte nicht abgeschlossen werden.\n"
            << std::endl;
    }
    out << "\n\nMaximaler Breschenabfluss QBmax = ";
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(1);
    out << RoundToTenth(QBmax) << " m3/s\n" << std::endl;
    out << "Breschenbreite an der Basis BB = ";
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(1);
    out << RoundToTenth(BB) << " m\n\n" << std::endl;
    WriteOutputFile(QBmax, BB, Vw, HD, BK, mD, Qin, reportPath);
}

namespace {

// True if case `k` (from 1) holds a value that bypassed the checks and lies
// outside the application range of its role in the case.
bool HasUncheckedValueOutOfRange(const InputFileValues& read, std::size_t k) {
    for (std::size_t i = 0; i < 5; ++i) {
        const std::size_t at = 5 * (k - 1) + i;
        if (read.unchecked[at] && !WithinApplicationRange(kQuantityKeys[i], read.values[at])) {
            return true;
        }
    }
    return false;
}

}  // namespace

void RunBatch(BreachFunction compute, const BatchFiles& files) {
    const InputFileValues read = ReadInputFileValues(files.input);
    const std::vector<double>& values = read.values;
    const std::size_t caseCount = values.size() / 5;

    std::vector<double> QBmaxColumn, BBColumn, VwColumn, HDColumn, BKColumn, mDColumn, QinColumn;
    for (std::vector<double>* column :
         {&QBmaxColumn, &BBColumn, &VwColumn, &HDColumn, &BKColumn, &mDColumn, &QinColumn}) {
        column->reserve(caseCount);
    }

    std::ostream& out = ConsoleOut();
    // The warnings of the cases, in case order.
    enum class CaseWarning { UncheckedValues, NotComputed };
    std::vector<std::pair<std::size_t, CaseWarning>> caseWarnings;
    for (std::size_t k = 1; k <= caseCount; ++k) {
        const double* v = &values[5 * (k - 1)];
        const double Vw = v[0];
        const double HD = v[1];
        const double BK = v[2];
        const double mD = v[3];
        const double Qin = v[4];
        double QBmax;
        double BB;
        compute(QBmax, BB, Vw, HD, BK, mD, Qin);
        if (HasUncheckedValueOutOfRange(read, k)) {
            caseWarnings.emplace_back(k, CaseWarning::UncheckedValues);
        }
        if (std::isnan(QBmax) || std::isnan(BB)) {
            caseWarnings.emplace_back(k, CaseWarning::NotComputed);
        }

        if (k == 1) out << "Berechnung ";
        out << ".";
        if (k > 1 && k == caseCount) {
            out << "abgeschlossen" << std::endl;
        } else {
            out.flush();  // the line grows while the cases are computed
        }

        QBmaxColumn.push_back(QBmax);
        BBColumn.push_back(BB);
        VwColumn.push_back(Vw);
        HDColumn.push_back(HD);
        BKColumn.push_back(BK);
        mDColumn.push_back(mD);
        QinColumn.push_back(Qin);
    }

    for (const auto& [k, warning] : caseWarnings) {
        out << "\nWarnung: Fall Nr. " << k;
        if (warning == CaseWarning::UncheckedValues) {
            out << " enthaelt ungepruefte Werte ausserhalb der Anwendungsgrenzen (ab dem sechsten "
                   "Wert einer Zeile).\n"
                << std::endl;
        } else {
            out << " konnte nicht berechnet werden (ungueltige Werte); QBmax und BB sind als nan "
                   "eingetragen.\n"
                << std::endl;
        }
    }
    const std::size_t leftOver = values.size() % 5;
    if (leftOver == 1) {
        out << "\nWarnung: Der letzte Wert im InputFile.txt ergibt keinen vollstaendigen Fall (5 "
               "Werte) und wird nicht berechnet.\n"
            << std::endl;
    } else if (leftOver != 0) {
        out << "\nWarnung: Die letzten " << leftOver
            << " Werte im InputFile.txt ergeben keinen vollstaendigen Fall (5 Werte) und werden "
               "nicht berechnet.\n"
            << std::endl;
    }

    WriteOutputFile4FileInput(QBmaxColumn, BBColumn, VwColumn, HDColumn, BKColumn, mDColumn,
                              QinColumn, files.report);
}

int RunQuarvenik() {
    IgnoreFileSizeLimitSignal();
    try {
        PrintBanner();
        if (AskInputMode() == InputMode::Batch) {
            RunBatch();
        } else {
            RunInteractiveCase();
        }
    } catch (const std::bad_alloc&) {
        // Unwinding has freed what the run held; the earlier reports stand.
        EndForLackOfMemory();
    }
    Pause();
    return 0;
}
