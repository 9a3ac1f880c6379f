#include "dialogue/dialogue.h"

#include <new>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/progress.h"
#include "dialogue/value_messages.h"
#include "input/input_file.h"
#include "input/quantity.h"
#include "model/breach_model.h"
#include "platform/memory_reserve.h"
#include "platform/program_text.h"
#include "platform/system.h"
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

// The console's word on the report `path`: where it is, or that it could
// not be written, and why where the cause is plain. Returns `result`.
ReportResult TellReport(ReportResult result, const char* success,
                        const std::filesystem::path& path) {
    std::ostream& out = ConsoleOut();
    switch (result.status) {
        case ReportStatus::Written:
            out << success << std::endl;
            return result;
        case ReportStatus::CannotOpen:
            out << "Das Outputfile kann nicht geoeffnet werden.\n";
            // A line of its own below the message, which ends in a newline.
            if (result.heldOpen) out << "\n";
            break;
        case ReportStatus::Incomplete:
            out << "\nDas Outputfile konnte nicht vollstaendig geschrieben werden.\n" << std::endl;
            break;
    }
    // "Konnte nicht vollstaendig geschrieben werden" alone would read like
    // a full disk.
    if (result.heldOpen) {
        out << "Die Datei " << PathText(path)
            << " ist vermutlich in einem anderen Programm geoeffnet (z. B. Excel). Schliessen Sie "
               "sie und starten Sie die Rechnung erneut.\n"
            << std::endl;
    }
    return result;
}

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

ReportResult RunInteractiveCase(CaseFunction compute, const std::filesystem::path& reportPath) {
    std::ostream& out = ConsoleOut();
    BreachCase input;
    for (std::size_t i = 0; i < kCaseValues; ++i) {
        const Quantity quantity = kCaseQuantities[i];
        out << kPrompts[i] << " ";
        const std::string token = ReadConsoleToken();
        double& value = ValueOf(input, quantity);
        value = ReadTypedValue(token, kPrompts[i], quantity);
        out << kEchoPrefixes[i] << value << kEchoSuffixes[i] << std::endl;
    }

    BreachOutcome result;
    {
        ProgressLine progress;
        result = compute(input, ControlWithProgress(progress));
    }  // the progress line is gone before the results are written
    if (result.status != BreachStatus::Computed) {
        out << "\nDie Berechnung konnte fuer diese Werte nicht abgeschlossen werden.\n"
            << std::endl;
    }
    out << "\n\nMaximaler Breschenabfluss QBmax = ";
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(1);
    out << RoundToTenth(result.QBmax) << " m3/s\n" << std::endl;
    out << "Breschenbreite an der Basis BB = ";
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(1);
    out << RoundToTenth(result.BB) << " m\n\n" << std::endl;
    return TellReport(WriteOutputFile(ReportRow{input, result.QBmax, result.BB}, reportPath),
                      "Resultate sind in OutputFile.txt gespeichert.\n\n", reportPath);
}

ReportResult RunBatch(BatchFunction compute, const BatchFiles& files) {
    InputFileRead read = ReadBatchInput(files.input);
    const std::vector<InputCase>& cases = read.cases;
    const std::size_t caseCount = cases.size();

    std::vector<ReportRow> rows(caseCount);
    std::vector<BreachStatus> statuses(caseCount);
    std::ostream& out = ConsoleOut();
    {
        ProgressLine progress;
        std::size_t finished = 0;
        compute(
            caseCount, [&](std::size_t k) { return cases[k].values; },
            [&](std::size_t k, const BreachOutcome& outcome) {
                rows[k] = ReportRow{cases[k].values, outcome.QBmax, outcome.BB};
                statuses[k] = outcome.status;
                // One dot per case as soon as it has finished. The cases
                // finish out of order, but the dots only count them.
                ++finished;
                std::string piece = finished == 1 ? "Berechnung ." : ".";
                if (finished > 1 && finished == caseCount) piece += "abgeschlossen\n";
                progress.Print(out, piece);  // the line grows while the cases are computed
            },
            ControlWithProgress(progress));
    }  // the progress line is gone before the warnings are written

    // The warnings of the cases, in case order. A case without results has
    // its own warning; one with results is named when it rests on unchecked
    // values outside the application range.
    for (std::size_t k = 1; k <= caseCount; ++k) {
        const BreachStatus status = statuses[k - 1];
        if (status == BreachStatus::Computed) {
            if (cases[k - 1].uncheckedOutOfRange == 0) continue;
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
    if (read.leftOver == 1) {
        out << "\nWarnung: Der letzte Wert im InputFile.txt ergibt keinen vollstaendigen Fall (5 "
               "Werte) und wird nicht berechnet.\n"
            << std::endl;
    } else if (read.leftOver != 0) {
        out << "\nWarnung: Die letzten " << read.leftOver
            << " Werte im InputFile.txt ergeben keinen vollstaendigen Fall (5 Werte) und werden "
               "nicht berechnet.\n"
            << std::endl;
    }
    // The report needs the rows only.
    read.cases = std::vector<InputCase>();
    statuses = std::vector<BreachStatus>();
    return TellReport(WriteOutputFile4FileInput(rows, files.report, files.input),
                      "\nResultate sind in OutputFile4FileInput.txt gespeichert.\n\n", files.report);
}

int RunQuarvenik() {
    KeepMemoryReserve();
    IgnoreFileSizeLimitSignal();
    ReportResult report;
    try {
        PrintBanner();
        report = AskInputMode() == InputMode::Batch ? RunBatch() : RunInteractiveCase();
    } catch (const std::bad_alloc&) {
        // Unwinding has freed what the run held; the earlier reports stand.
        EndForLackOfMemory();
    }
    Pause();
    const bool consoleLost = ConsoleOutputLost();
    // A report that is not there is no success: the batch results were
    // never on the screen. Nor is a console that took nothing: its results
    // and messages are gone.
    if (report.status != ReportStatus::Written) return kExitReportNotWritten;
    return consoleLost ? kExitConsoleLost : 0;
}
