// What only Windows shows: the console and both reports are text with CR LF
// line ends, as Windows programs write them, while the hydrograph tool's
// table and picture keep LF; standard input is read in text mode, but
// InputFile.txt byte for byte as on Linux.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "e2e_support.h"
#include "run_program.h"

namespace {

using namespace e2e;

// The text as written in text mode: every "\n" preceded by "\r".
std::string WithCrLf(const std::string& text) {
    std::string result;
    for (const char ch : text) {
        if (ch == '\n') result += '\r';
        result += ch;
    }
    return result;
}

using WindowsText = ProgramTest;

TEST_F(WindowsText, ConsoleAndReportsEndLinesWithCrLf) {
    // Typed as a Windows console or a batch file sends it.
    const ProgramRun single = Run("n\r\n10000 5 3 2 0\r\n");
    EXPECT_EQ(0, single.exitCode);
    EXPECT_NE(std::string::npos, single.out.find(Results("35.6", "3.9")));
    EXPECT_EQ(WithCrLf(single.out), single.rawOut);
    const std::string report = ReadTextFile(dir_ + "/OutputFile.txt");
    EXPECT_EQ(26, std::count(report.begin(), report.end(), '\n'));
    EXPECT_EQ(WithCrLf(report), ReadFile(dir_ + "/OutputFile.txt"));

    WriteFile(dir_ + "/InputFile.txt", "10000 5 3 2 0\n500 1 0.5 1 0\n");
    const ProgramRun batch = Run("j\r\n");
    EXPECT_EQ(0, batch.exitCode);
    EXPECT_NE(std::string::npos, batch.out.find("Berechnung ..abgeschlossen\n"));
    EXPECT_EQ(WithCrLf(batch.out), batch.rawOut);
    const std::string table = ReadTextFile(dir_ + "/OutputFile4FileInput.txt");
    EXPECT_NE(std::string::npos,
              table.find("\n10000\t5\t3\t2\t0\t35.6\t3.9\n500\t1\t0.5\t1\t0\t2.5\t3.5\n"));
    EXPECT_EQ(WithCrLf(table), ReadFile(dir_ + "/OutputFile4FileInput.txt"));

    RemoveTree(dir_ + "/InputFile.txt");
    const ProgramRun missing = Run("j\n");
    EXPECT_EQ(1, missing.exitCode);
    EXPECT_EQ(kNoInputFile, missing.err);
    EXPECT_EQ(WithCrLf(kNoInputFile), missing.rawErr);
}

TEST_F(WindowsText, HydrographFilesKeepLf) {
    const ProgramRun run = RunProgram(
        QUARVENIK_GANGLINIE_BINARY,
        {"10000", "5", "3", "2", "0", "--csv", "out.csv", "--svg", "bild.svg"}, "", dir_);
    EXPECT_EQ(0, run.exitCode);
    EXPECT_NE(std::string::npos, run.out.find("35.58 m3/s"));
    EXPECT_EQ(WithCrLf(run.out), run.rawOut);
    for (const char* name : {"/out.csv", "/bild.svg"}) {
        SCOPED_TRACE(name);
        const std::string content = ReadFile(dir_ + name);
        EXPECT_GT(std::count(content.begin(), content.end(), '\n'), 10);
        EXPECT_EQ(std::string::npos, content.find('\r'));
    }
}

// In text mode the C library would take "\r\r\n" for one line end and a
// Ctrl-Z byte for the end of the file.
TEST_F(WindowsText, InputFileReadByteForByte) {
    const struct {
        const char* what;
        std::string file;
        int exitCode;
        std::string console;
    } cases[] = {
        {"CR CR LF", "10000 5 3 2 0\r\r\n", 3,
         "\nZeile Nr. 1 im InputFile.txt konnte nicht eingelesen werden:\n10000 5 3 2 0\\x0D\n"
         "Bitte das InputFile.txt entsprechend korrigieren.\n\n\n"},
        {"Ctrl-Z in a value", "10000 5 3 2 0\n500 1\x1a 0.5 1 0\n", 4,
         "\nFehler im InputFile.txt auf Zeile Nr. 2 : Negative Zahlen, Buchstaben oder Zeichen "
         "sind nicht erlaubt!\n\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir_ + "/InputFile.txt", c.file);
        const ProgramRun run = Run("j\n");
        EXPECT_EQ(c.exitCode, run.exitCode);
        EXPECT_EQ(kModeQuestion + c.console + kPause, AfterBanner(run.out));
    }
}

// Windows refuses to open a directory as a file, where POSIX fails the
// read, and calls it only "access denied": the reason given is still that
// it is a directory, as on POSIX.
TEST_F(WindowsText, InputFileThatIsADirectory) {
    std::filesystem::create_directory(dir_ + "/InputFile.txt");
    const ProgramRun run = Run("j\n");
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ(kModeQuestion + kPause, AfterBanner(run.out));
    EXPECT_EQ(
        "\nInputFile.txt ist nicht vorhanden / kann nicht geoeffnet werden: InputFile.txt "
        "(ist ein Verzeichnis)\n\n",
        run.err);
}

}  // namespace
