// What the end-to-end tests share: the console texts they expect, the date
// mask of the reports and the fixture that runs the program.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "run_program.h"

namespace e2e {

inline const std::string kModeQuestion =
    "\nWollen Sie die Eingabeparameter aus dem InputFile.txt einlesen? (j/n) \n";
inline const std::string kTooLong =
    "\nDie Eingabe beeinhaltet mehr als ein Zeichen und ist ungueltig.\n"
    "Erlaubt sind nur j (=ja) oder n (=nein).\n\n";
inline const std::string kInvalid =
    "\nDie Eingabe ist ungueltig. Erlaubt sind nur j (=ja) oder n (=nein).\n\n";
inline const std::string kPause = "Druecken Sie eine beliebige Taste . . . \n";
inline const std::string kEndOfInput = "\nDie Eingabe wurde vorzeitig beendet.\n";

inline const std::string kPromptVw = "\nGeben Sie das Stauvolumen Vw ein [m3]: ";
inline const std::string kPromptHD = "\n\nGeben Sie die Dammhoehe HD ein [m]: ";
inline const std::string kPromptBK = "\n\nGeben Sie die Dammkronenbreite BK ein [m]:  ";
inline const std::string kPromptMD = "\n\nGeben Sie die Dammboeschungsneigung mD ein (1:mD) [-]: ";
inline const std::string kPromptQin =
    "\n\nGeben Sie den Zufluss Qin ein [m3/s] (dieser kann auch 0 sein): ";

inline std::string Echoes(const std::string& Vw, const std::string& HD, const std::string& BK,
                          const std::string& mD, const std::string& Qin) {
    return kPromptVw + "\nSie haben Vw = " + Vw + " m3 eingegeben.\n" + kPromptHD +
           "\nSie haben HD = " + HD + " m eingegeben.\n" + kPromptBK + "\nSie haben BK = " + BK +
           " m eingegeben.\n" + kPromptMD + "\nSie haben mD = " + mD + " [-] eingegeben.\n" +
           kPromptQin + "\nSie haben Qin = " + Qin + " m3/s eingegeben.\n\n";
}

inline std::string Results(const std::string& QBmax, const std::string& BB) {
    return "\n\nMaximaler Breschenabfluss QBmax = " + QBmax + " m3/s\n\n" +
           "Breschenbreite an der Basis BB = " + BB + " m\n\n\n";
}

inline const std::string kNoInputFile =
    "\nInputFile.txt ist nicht vorhanden / kann nicht geoeffnet werden: InputFile.txt (Datei "
    "nicht gefunden)\n\n";
// The message of a missing InputFile.txt with the folder `dir` where it
// was looked for.
inline std::string NoInputFileIn(const std::string& dir) {
    return kNoInputFile + "Gesucht im Ordner: " + dir + "\n\n";
}
inline const std::string kReportSaved = "Resultate sind in OutputFile.txt gespeichert.\n\n\n";

// Everything after the banner, which every run writes first.
inline std::string AfterBanner(const std::string& out) {
    const std::string end =
        "--------------------------------------------------------------------------\n\n\n";
    const size_t pos = out.rfind(end);
    return pos == std::string::npos ? "<no banner>" : out.substr(pos + end.size());
}

// A report with its date line replaced by <date> where the date has the C
// library's 24-character form, for example "Tue Dec 22 00:51:52 2026".
inline std::string MaskDate(const std::string& report) {
    const std::string label = "Output file erstellt am: ";
    const std::string::size_type at = report.find(label);
    if (at == std::string::npos) return report;
    const std::string::size_type start = at + label.size();
    // A: upper-case letter, a: lower-case, 9: digit, _: digit or blank.
    const std::string shape = "Aaa Aaa _9 99:99:99 9999\n";
    if (report.size() < start + shape.size()) return report;
    for (std::string::size_type i = 0; i < shape.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(report[start + i]);
        const bool fits = shape[i] == 'A'   ? std::isupper(ch) != 0
                          : shape[i] == 'a' ? std::islower(ch) != 0
                          : shape[i] == '9' ? std::isdigit(ch) != 0
                          : shape[i] == '_' ? (std::isdigit(ch) != 0 || ch == ' ')
                                            : ch == static_cast<unsigned char>(shape[i]);
        if (!fits) return report;
    }
    return report.substr(0, start) + "<date>\n" + report.substr(start + shape.size());
}

// Each test runs the program in a fresh directory of its own.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir(); }
    void TearDown() override { RemoveTree(dir_); }
    ProgramRun Run(const std::string& input, const ChildSetup& setup = ChildSetup()) {
        return RunProgram(QUARVENIK_BINARY, {}, input, dir_, setup);
    }
    std::string dir_;
};

}  // namespace e2e
