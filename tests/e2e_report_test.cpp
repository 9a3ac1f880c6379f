// The interactive case with its value checks and OutputFile.txt, through
// the real program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "e2e_support.h"
#include "run_program.h"

namespace {

using namespace e2e;

std::string ExpectedReport(const std::string& Vw, const std::string& HD, const std::string& BK,
                           const std::string& mD, const std::string& Qin, const std::string& QBmax,
                           const std::string& BB) {
    const std::string rule = "----------------------------------------------------\n";
    return "\n" + rule + "Output file erstellt am: <date>\n" + rule + "\n" +
           "Eingabe Parameter:\n" + "------------------\n\n" + "Stauvolumen Vw:      " + Vw +
           " [m3]\n\n" + "Dammhoehe HD:        " + HD + " [m]\n\n" + "Dammkronenbreite BK: " + BK +
           " [m]\n\n" + "Dammneigung mD :     " + mD + " [-]\n\n" + "Zufluss Qin:         " + Qin +
           " [m3/s]\n\n\n" + "Ergebnis Modell nach Quarvenik:\n" +
           "-------------------------------\n\n" + "Maximaler Breschenabfluss QBmax = " + QBmax +
           " m3/s\n\n" + "Breschenbreite an der Basis BB = " + BB + " m\n\n";
}

class SingleCase : public ProgramTest {
protected:
    std::string Report() { return ReadTextFile(dir_ + "/OutputFile.txt"); }
};

TEST_F(SingleCase, RejectedTokensThenTheReport) {
    const ProgramRun run = Run("n\n-5 2,5 0 10000\n0.0 5\n3m 3\n2.0.1 2\n1e3 0\n");
    const std::string forbidden =
        "\nNegative Zahlen, Buchstaben oder Zeichen sind nicht erlaubt!\n";
    const std::string expected = kModeQuestion + kPromptVw + forbidden + kPromptVw +
                                 "\nBitte einen Punkt (.) als Dezimaltrennzeichen verwenden\n" +
                                 kPromptVw + "\nEin Stauvolumen von 0.0 m3 macht keinen Sinn!\n" +
                                 kPromptVw + "\nSie haben Vw = 10000 m3 eingegeben.\n" + kPromptHD +
                                 "\nEine Dammhoehe HD von 0.0 m macht keinen Sinn!\n" + kPromptHD +
                                 "\nSie haben HD = 5 m eingegeben.\n" + kPromptBK + forbidden +
                                 kPromptBK + "\nSie haben BK = 3 m eingegeben.\n" + kPromptMD +
                                 "\nBitte nur ein Dezimaltrennzeichen (.) verwenden\n" + kPromptMD +
                                 "\nSie haben mD = 2 [-] eingegeben.\n" + kPromptQin + forbidden +
                                 kPromptQin + "\nSie haben Qin = 0 m3/s eingegeben.\n\n" +
                                 Results("35.6", "3.9") + kReportSaved + kPause;
    EXPECT_EQ(expected, AfterBanner(run.out));
    EXPECT_EQ("", run.err);
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ(ExpectedReport("10000", "5", "3", "2", "0", "35.6", "3.9"), MaskDate(Report()));
}

TEST_F(SingleCase, WarningOnceAndNotAskedAgain) {
    const ProgramRun run = Run("n\n500 1 0.3 1 0\n");
    const std::string warning =
        "\nWarnung: Dammkronenbreite BK ausserhalb der vorgesehenen Anwendungsgrenzen (0.5 < BK "
        "< 12 m).\n";
    std::string expected = Echoes("500", "1", "0.3", "1", "0");
    const std::string bkEcho = "\nSie haben BK = ";
    expected.insert(expected.find(bkEcho), warning);
    const std::string out = AfterBanner(run.out);
    EXPECT_EQ(0u, out.find(kModeQuestion + expected)) << out;
    EXPECT_EQ(0, run.exitCode);
}

TEST_F(SingleCase, SecondRunReplacesTheReport) {
    ASSERT_EQ(0, Run("n\n10000 5 3 2 0\n").exitCode);
    ASSERT_EQ(0, Run("n\n500 1 0.5 1 0\n").exitCode);
    EXPECT_EQ(ExpectedReport("500", "1", "0.5", "1", "0", "2.5", "3.5"), MaskDate(Report()));
}

TEST_F(SingleCase, ReportThatCannotBeOpened) {
    std::filesystem::create_directory(dir_ + "/OutputFile.txt");
    const ProgramRun run = Run("n\n10000 5 3 2 0\n");
    EXPECT_EQ(kModeQuestion + Echoes("10000", "5", "3", "2", "0") + Results("35.6", "3.9") +
                  "Das Outputfile kann nicht geoeffnet werden.\n" + kPause,
              AfterBanner(run.out));
    EXPECT_EQ(0, run.exitCode);
}

TEST_F(SingleCase, ReportThatCannotBeWrittenIsNotASuccess) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    std::filesystem::create_symlink("/dev/full", dir_ + "/OutputFile.txt");
    const ProgramRun run = Run("n\n10000 5 3 2 0\n");
    EXPECT_EQ(kModeQuestion + Echoes("10000", "5", "3", "2", "0") + Results("35.6", "3.9") +
                  "\nDas Outputfile konnte nicht vollstaendig geschrieben werden.\n\n" + kPause,
              AfterBanner(run.out));
    EXPECT_EQ(0, run.exitCode);
}

TEST_F(SingleCase, InputsInDefaultNotationResultsWithOneDecimal) {
    ASSERT_EQ(0, Run("n\n5000 3 2.5 2 0\n").exitCode);
    const std::string report = Report();
    EXPECT_NE(std::string::npos, report.find("Stauvolumen Vw:      5000 [m3]\n"));
    EXPECT_NE(std::string::npos, report.find("Dammkronenbreite BK: 2.5 [m]\n"));
    EXPECT_NE(std::string::npos, report.find("Zufluss Qin:         0 [m3/s]\n"));
    EXPECT_EQ(26, std::count(report.begin(), report.end(), '\n'));
}

}  // namespace
