// What the end-to-end tests share: the console texts they expect, the date
// mask of the reports and the fixture that runs the program.
#pragma once

#include <gtest/gtest.h>

#include <regex>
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
    "\nInputFile.txt ist nicht vorhanden / kann nicht geoeffnet werden: InputFile.txt (No such "
    "file or directory)\n\n";
inline const std::string kReportSaved = "Resultate sind in OutputFile.txt gespeichert.\n\n\n";

// Everything after the banner, which every run writes first.
inline std::string AfterBanner(const std::string& out) {
    const std::string end =
        "--------------------------------------------------------------------------\n\n\n";
    const size_t pos = out.rfind(end);
    return pos == std::string::npos ? "<no banner>" : out.substr(pos + end.size());
}

// A report with its date line replaced by <date> where the date has the C
// library's 24-character form.
inline std::string MaskDate(const std::string& report) {
    static const std::regex date(
        "Output file erstellt am: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] "
        "[0-2][0-9]:[0-5][0-9]:[0-6][0-9] [0-9]{4}\n");
    return std::regex_replace(report, date, "Output file erstellt am: <date>\n");
}

// Each test runs the program in a fresh directory of its own.
class ProgramTest : public testing::Test {
protected:
    void SetUp() override { dir_ = MakeTempDir(); }
    void TearDown() override { RemoveTree(dir_); }
    ProgramRun Run(const std::string& input) {
        return RunProgram(QUARVENIK_BINARY, {}, input, dir_);
    }
    std::string dir_;
};

}  // namespace e2e
