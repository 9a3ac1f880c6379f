#include "dialogue/dialogue.h"

#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "platform/system.h"
#include "console/progress.h"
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

// The hooks of a run whose progress goes to `progress`.
BreachRunControl ControlWithProgress(ProgressLine& progress) {
    BreachRunControl control;
    control.progress = [&progress](std::int64_t steps) { progress.Steps(steps); };
    return control;
}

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

void RunInteractiveCase(CaseFunction compute, const std::string& reportPath) {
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

    BreachOutcome result;
    {
        ProgressLine progress;
        const BreachRunControl control = ControlWithProgress(progress);
        result = compute({Vw, HD, BK, mD, Qin}, control);
    }  // the progress line is gone before the results are written
    const double QBmax = result.QBmax;
    const double BB = result.BB;
    if (result.status != BreachStatus::Computed) {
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

void RunBatch(BatchFunction compute, const BatchFiles& files) {
    const InputFileValues read = ReadInputFileValues(files.input);
    const std::vector<double>& values = read.values;
    const std::size_t caseCount = values.size() / 5;

    std::vector<double> QBmaxColumn(caseCount), BBColumn(caseCount);
    std::vector<BreachStatus> statuses(caseCount);
    std::ostream& out = ConsoleOut();
    {
        ProgressLine progress;
        const BreachRunControl control = ControlWithProgress(progress);
        std::size_t finished = 0;
        compute(
            caseCount,
            [&](std::size_t k) {
                const double* v = &values[5 * k];
                return BreachCase{v[0], v[1], v[2], v[3], v[4]};
            },
            [&](std::size_t k, const BreachOutcome& outcome) {
                QBmaxColumn[k] = outcome.QBmax;
                BBColumn[k] = outcome.BB;
                statuses[k] = outcome.status;
                // One dot per case as soon as it has finished. The cases
                // finish out of order, but the dots only count them.
                ++finished;
                std::string piece = finished == 1 ? "Berechnung ." : ".";
                if (finished > 1 && finished == caseCount) piece += "abgeschlossen\n";
                progress.Print(out, piece);  // the line grows while the cases are computed
            },
            control);
    }  // the progress line is gone before the warnings are written

    std::vector<double> VwColumn, HDColumn, BKColumn, mDColumn, QinColumn;
    std::vector<double>* const inputColumns[] = {&VwColumn, &HDColumn, &BKColumn, &mDColumn,
                                                 &QinColumn};
    for (std::vector<double>* column : inputColumns) column->reserve(caseCount);
    for (std::size_t k = 0; k < caseCount; ++k) {
        for (std::size_t i = 0; i < 5; ++i) inputColumns[i]->push_back(values[5 * k + i]);
    }

    // The warnings of the cases, in case order. A case without results has
    // its own warning; one with results is named when it rests on unchecked
    // values outside the application range.
    for (std::size_t k = 1; k <= caseCount; ++k) {
        const BreachStatus status = statuses[k - 1];
        if (status == BreachStatus::Computed) {
            if (!HasUncheckedValueOutOfRange(read, k)) continue;
            out << "\nWarnung: Fall Nr. " << k
                << " enthaelt ungepruefte Werte ausserhalb der Anwendungsgrenzen (ab dem sechsten "
                   "Wert einer Zeile).\n"
                << std::endl;
            continue;
        }
        out << "\nWarnung: Fall Nr. " << k << " konnte nicht berechnet werden ("
            << NoResultReason(status) << "); QBmax und BB sind als nan eingetragen.\n"
            << std::endl;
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
