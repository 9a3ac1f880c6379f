// What only Windows shows: the console and both reports are text with CR LF
// line ends, as Windows programs write them, while the hydrograph tool's
// table and picture keep LF; standard input is read in text mode, but
// InputFile.txt byte for byte as on Linux; and files that another program
// holds open.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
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
    EXPECT_EQ(NoInputFileIn(dir_), missing.err);
    EXPECT_EQ(WithCrLf(NoInputFileIn(dir_)), missing.rawErr);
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

// A second program that holds a file open (tests/hold_file_win32.cpp):
// until Release, or for `milliseconds` from the moment it has opened it.
class HeldFile {
public:
    HeldFile(const std::string& path, const std::string& share, int milliseconds) {
        SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE inRead, outWrite;
        CreatePipe(&inRead, &input_, &inheritable, 0);
        CreatePipe(&output_, &outWrite, &inheritable, 0);
        SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inRead;
        startup.hStdOutput = outWrite;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::string commandLine = "\"" QUARVENIK_HOLD_FILE_BINARY "\" \"" + path + "\" " + share +
                                  " " + std::to_string(milliseconds);
        PROCESS_INFORMATION process{};
        if (CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           nullptr, &startup, &process)) {
            CloseHandle(process.hThread);
            process_ = process.hProcess;
        }
        CloseHandle(inRead);
        CloseHandle(outWrite);
        // It says when the file is open.
        char said[6] = {};
        DWORD got = 0;
        open_ = ReadFile(output_, said, 5, &got, nullptr) && got == 5 && std::string(said) == "offen";
    }
    ~HeldFile() { Release(); }
    bool Open() const { return open_; }
    void Release() {
        if (input_ != nullptr) CloseHandle(input_);
        input_ = nullptr;
        if (process_ != nullptr) {
            WaitForSingleObject(process_, 30000);
            CloseHandle(process_);
        }
        process_ = nullptr;
        if (output_ != nullptr) CloseHandle(output_);
        output_ = nullptr;
    }

private:
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    HANDLE process_ = nullptr;
    bool open_ = false;
};

// How the reports are reached.
struct ReportRun {
    const char* what;
    std::string answers;
    std::string report;
    std::string success;
};

const ReportRun kReportRuns[] = {
    {"single case", "n\n10000 5 3 2 0\n", "OutputFile.txt",
     "Resultate sind in OutputFile.txt gespeichert.\n\n\n"},
    {"batch", "j\n", "OutputFile4FileInput.txt",
     "\nResultate sind in OutputFile4FileInput.txt gespeichert.\n\n\n"},
};

// How programs hold files: Excel lets others read only, so the report
// cannot even be opened; a virus scanner or the indexer lets others write,
// but not replace it.
const struct {
    const char* share;
    std::string message;
} kHolders[] = {
    {"read", "Das Outputfile kann nicht geoeffnet werden.\n"},
    {"readwrite", "\nDas Outputfile konnte nicht vollstaendig geschrieben werden.\n"},
};

class HeldOpen : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        WriteFile(dir_ + "/InputFile.txt", "10000 5 3 2 0\n");
    }
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.insert(entry.path().filename().u8string());
        return names;
    }
    static bool EndsWith(const std::string& text, const std::string& end) {
        return text.size() >= end.size() &&
               text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
};

TEST_F(HeldOpen, AReportThatStaysHeldIsNamedWithItsLikelyCauseAndExit8) {
    for (const ReportRun& r : kReportRuns) {
        for (const auto& holder : kHolders) {
            SCOPED_TRACE(std::string(r.what) + ", shared for " + holder.share);
            WriteFile(dir_ + "/" + r.report, "the earlier report\n");
            const std::set<std::string> before = Files();
            HeldFile held(dir_ + "/" + r.report, holder.share, 0);
            ASSERT_TRUE(held.Open());
            const ProgramRun run = Run(r.answers);
            held.Release();
            EXPECT_EQ(8, run.exitCode);
            EXPECT_TRUE(EndsWith(run.out,
                                 holder.message + "\nDie Datei " + r.report +
                                     " ist vermutlich in einem anderen Programm geoeffnet (z. B. "
                                     "Excel). Schliessen Sie sie und starten Sie die Rechnung "
                                     "erneut.\n\n" +
                                     kPause))
                << AfterBanner(run.out);
            EXPECT_EQ("the earlier report\n", ReadFile(dir_ + "/" + r.report));
            EXPECT_EQ(before, Files()) << "no temporary file left behind";
        }
    }
}

// Let go within a second, as a scanner does: tried again, the run succeeds.
TEST_F(HeldOpen, AReportLetGoWithinASecondIsWritten) {
    for (const auto& holder : kHolders) {
        const ReportRun& r = kReportRuns[1];
        SCOPED_TRACE(holder.share);
        WriteFile(dir_ + "/" + r.report, "the earlier report\n");
        HeldFile held(dir_ + "/" + r.report, holder.share, 1000);
        ASSERT_TRUE(held.Open());
        const ProgramRun run = Run(r.answers);
        held.Release();
        EXPECT_EQ(0, run.exitCode);
        EXPECT_TRUE(EndsWith(run.out, r.success + kPause)) << AfterBanner(run.out);
        EXPECT_EQ(0u, ReadTextFile(dir_ + "/" + r.report).find("-----"));
        EXPECT_EQ((std::set<std::string>{"InputFile.txt", r.report}), Files());
    }
}

// The hydrograph tool names the same cause in its own words.
TEST_F(HeldOpen, TheToolNamesTheCauseToo) {
    const std::string cause =
        " Sie ist vermutlich in einem anderen Programm geoeffnet (z. B. Excel); schliessen Sie "
        "sie und rufen Sie das Programm erneut auf.";
    const struct {
        const char* share;
        std::string message;
    } cases[] = {
        {"read", "Die CSV-Datei \"gang.csv\" kann nicht geschrieben werden." + cause +
                     " Es wurde nichts geschrieben.\n"},
        {"readwrite", "Die CSV-Datei \"gang.csv\" konnte nicht an ihren Platz gebracht werden "
                      "und ist nicht ersetzt." +
                          cause + " Keine Datei wurde ersetzt.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.share);
        WriteFile(dir_ + "/gang.csv", "alt\n");
        const std::set<std::string> before = Files();
        HeldFile held(dir_ + "/gang.csv", c.share, 0);
        ASSERT_TRUE(held.Open());
        const ProgramRun run = RunProgram(QUARVENIK_GANGLINIE_BINARY,
                                          {"10000", "5", "3", "2", "0", "--csv", "gang.csv"}, "", dir_);
        held.Release();
        EXPECT_EQ(4, run.exitCode);
        EXPECT_EQ("quarvenik-ganglinie: " + c.message, run.err);
        EXPECT_EQ("alt\n", ReadFile(dir_ + "/gang.csv"));
        EXPECT_EQ(before, Files());
    }
}

}  // namespace
