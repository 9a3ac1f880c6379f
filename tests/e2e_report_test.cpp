// The interactive case with its value checks and OutputFile.txt, through
// the real program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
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
    EXPECT_EQ(8, run.exitCode);
}

TEST_F(SingleCase, ReportThatCannotBeWrittenIsNotASuccess) {
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    std::filesystem::create_symlink("/dev/full", dir_ + "/OutputFile.txt");
    const ProgramRun run = Run("n\n10000 5 3 2 0\n");
    EXPECT_EQ(kModeQuestion + Echoes("10000", "5", "3", "2", "0") + Results("35.6", "3.9") +
                  "\nDas Outputfile konnte nicht vollstaendig geschrieben werden.\n\n" + kPause,
              AfterBanner(run.out));
    EXPECT_EQ(8, run.exitCode);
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

namespace {

using namespace e2e;

// Each report as a run reaches it.
struct ReportRun {
    const char* what;
    std::string answers;
    std::string report;
    std::string inputFile;  // InputFile.txt for the batch run
};

const ReportRun kReportRuns[] = {
    {"single case", "n\n10000 5 3 2 0\n", "OutputFile.txt", ""},
    {"batch", "j\n", "OutputFile4FileInput.txt", "10000 5 3 2 0\n500 1 0.5 1 0\n"},
};

const std::string kEarlier = "the earlier report\n";

class EarlierReport : public ProgramTest {
protected:
    // A run whose report is written (exit 0) or, `failing`, not (exit 8).
    ProgramRun RunTo(const ReportRun& r, const ChildSetup& setup = ChildSetup(),
                     bool failing = false) {
        if (!r.inputFile.empty()) WriteFile(dir_ + "/InputFile.txt", r.inputFile);
        before_ = Files();
        const ProgramRun run = Run(r.answers, setup);
        EXPECT_EQ(before_, Files()) << "no file left behind, none taken away";
        EXPECT_EQ("", run.err);
        EXPECT_EQ(failing ? 8 : 0, run.exitCode);
        return run;
    }
    // Everything in the directory, with the targets of links.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_)) {
            names.insert(entry.path().lexically_relative(dir_).string());
        }
        return names;
    }
    std::filesystem::perms Permissions(const std::string& name) const {
        return std::filesystem::status(dir_ + "/" + name).permissions();
    }
    std::string Content(const std::string& name) const { return ReadFile(dir_ + "/" + name); }
    static bool EndsWith(const std::string& text, const std::string& end) {
        return text.size() >= end.size() &&
               text.compare(text.size() - end.size(), end.size(), end) == 0;
    }
    std::set<std::string> before_;
};

TEST_F(EarlierReport, KeptWhenTheNewOneCannotBeWrittenCompletely) {
    ChildSetup limit;
    limit.fileSizeLimit = 100;  // bytes: each report is longer
    if (const std::string why = SetupUnavailable(limit); !why.empty()) GTEST_SKIP() << why;
    for (const ReportRun& r : kReportRuns) {
        SCOPED_TRACE(r.what);
        WriteFile(dir_ + "/" + r.report, kEarlier);
        const ProgramRun run = RunTo(r, limit, true);
        EXPECT_TRUE(EndsWith(
            run.out, "\nDas Outputfile konnte nicht vollstaendig geschrieben werden.\n\n" + kPause))
            << AfterBanner(run.out);
        EXPECT_EQ(kEarlier, Content(r.report));
    }
}

TEST_F(EarlierReport, WriteProtectedReportIsNotReplaced) {
    ChildSetup user;
    user.unprivileged = true;  // root may write anything
    if (const std::string why = SetupUnavailable(user); !why.empty()) GTEST_SKIP() << why;
    for (const ReportRun& r : kReportRuns) {
        SCOPED_TRACE(r.what);
        WriteFile(dir_ + "/" + r.report, kEarlier);
        std::filesystem::permissions(dir_ + "/" + r.report,
                                     std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
        const ProgramRun run = RunTo(r, user, true);
        EXPECT_TRUE(EndsWith(run.out, "Das Outputfile kann nicht geoeffnet werden.\n" + kPause))
            << AfterBanner(run.out);
        EXPECT_EQ(kEarlier, Content(r.report));
    }
}

// A directory where no new file can be made: the earlier report is not
// written over in place, where a failure would cut it.
TEST_F(EarlierReport, KeptWhenNoNewFileCanBeMadeBesideIt) {
    ChildSetup user;
    user.unprivileged = true;
    user.workdirMode = 0755;  // owned by root: nobody may not create files in it
    if (const std::string why = SetupUnavailable(user); !why.empty()) GTEST_SKIP() << why;
    for (const ReportRun& r : kReportRuns) {
        SCOPED_TRACE(r.what);
        WriteFile(dir_ + "/" + r.report, kEarlier);
        if (!r.inputFile.empty()) WriteFile(dir_ + "/InputFile.txt", r.inputFile);
        std::filesystem::permissions(dir_ + "/" + r.report, std::filesystem::perms::all);
        // Not started by root, the test's own user runs the program.
        if (!StartedByRoot()) std::filesystem::permissions(dir_, std::filesystem::perms(0555));
        const ProgramRun run = RunTo(r, user, true);
        std::filesystem::permissions(dir_, std::filesystem::perms(0755));
        EXPECT_TRUE(EndsWith(run.out, "Das Outputfile kann nicht geoeffnet werden.\n" + kPause))
            << AfterBanner(run.out);
        EXPECT_EQ(kEarlier, Content(r.report));
    }
}

TEST_F(EarlierReport, ReplacedWithItsPermissionsAndThroughItsLink) {
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    using std::filesystem::perms;
    const perms groupOnly = perms::owner_read | perms::owner_write | perms::group_read;
    for (const ReportRun& r : kReportRuns) {
        SCOPED_TRACE(r.what);
        WriteFile(dir_ + "/" + r.report, kEarlier);
        std::filesystem::permissions(dir_ + "/" + r.report, groupOnly);
        RunTo(r);
        EXPECT_EQ(groupOnly, Permissions(r.report));
        EXPECT_NE(kEarlier, Content(r.report));
        EXPECT_NE(std::string::npos, Content(r.report).find("Output file erstellt am: "));
    }
    // A report that is a link to a file elsewhere: the link stays, the file
    // it points to gets the new report.
    for (const ReportRun& r : kReportRuns) {
        SCOPED_TRACE(r.what);
        std::filesystem::remove(dir_ + "/" + r.report);
        std::filesystem::create_directory(dir_ + "/kept");
        WriteFile(dir_ + "/kept/" + r.report, kEarlier);
        std::filesystem::create_symlink("kept/" + r.report, dir_ + "/" + r.report);
        RunTo(r);
        EXPECT_TRUE(std::filesystem::is_symlink(dir_ + "/" + r.report));
        EXPECT_NE(std::string::npos, Content("kept/" + r.report).find("Output file erstellt am: "));
    }
}

TEST_F(EarlierReport, NewReportHasTheRightsOfAnyNewFile) {
    const mode_t mask = umask(0);
    umask(mask);
    for (const ReportRun& r : kReportRuns) {
        SCOPED_TRACE(r.what);
        if (!r.inputFile.empty()) WriteFile(dir_ + "/InputFile.txt", r.inputFile);
        EXPECT_EQ(0, Run(r.answers).exitCode);
        EXPECT_EQ(static_cast<std::filesystem::perms>(0666 & ~mask), Permissions(r.report));
    }
}

}  // namespace

namespace {

using namespace e2e;
namespace fs = std::filesystem;

const std::string kCannotOpen = "Das Outputfile kann nicht geoeffnet werden.\n" + kPause;

// A report that leads to InputFile.txt, through a link of either kind,
// would replace the cases by their results; links that lead round in a
// circle would be replaced by a file. Both are refused before anything is
// written, with exit code 8.
TEST_F(EarlierReport, NeverTheInputFileNorInPlaceOfALinkInACircle) {
    const std::string cases = "10000 5 3 2 0\n500 1 0.5 1 0\n";
    const struct {
        const char* what;
        bool symbolic;
        std::function<void(const std::string& report)> make;
    } links[] = {
        {"symbolic link to the input file", true,
         [&](const std::string& report) { fs::create_symlink("InputFile.txt", dir_ + "/" + report); }},
        {"hard link to the input file", false,
         [&](const std::string& report) {
             WriteFile(dir_ + "/InputFile.txt", cases);
             fs::create_hard_link(dir_ + "/InputFile.txt", dir_ + "/" + report);
         }},
        {"link to itself", true,
         [&](const std::string& report) { fs::create_symlink(report, dir_ + "/" + report); }},
        {"two links in a circle", true,
         [&](const std::string& report) {
             fs::create_symlink("Kreis", dir_ + "/" + report);
             fs::create_symlink(report, dir_ + "/Kreis");
         }},
    };
    for (const ReportRun& r : kReportRuns) {
        for (const auto& link : links) {
            SCOPED_TRACE(std::string(r.what) + ", " + link.what);
            if (link.symbolic && !PosixUnavailable().empty()) continue;
            link.make(r.report);
            const ProgramRun run = RunTo(ReportRun{r.what, r.answers, r.report, cases}, {}, true);
            EXPECT_TRUE(EndsWith(run.out, kCannotOpen)) << AfterBanner(run.out);
            EXPECT_EQ(cases, Content("InputFile.txt"));
            EXPECT_EQ(link.symbolic, fs::is_symlink(fs::symlink_status(dir_ + "/" + r.report)));
            fs::remove(dir_ + "/" + r.report);
            fs::remove(dir_ + "/Kreis");
        }
    }
}

// Root replacing a report of another user (one made for the test) in a
// folder that user may write: the report stays the user's, whose next run
// replaces it again instead of finding a file of root's it may not write.
TEST_F(EarlierReport, RootReplacingAnothersReportKeepsItsOwner) {
    ChildSetup user;
    user.unprivileged = true;
    if (const std::string why = SetupUnavailable(user); !why.empty()) GTEST_SKIP() << why;
    if (!StartedByRoot()) GTEST_SKIP() << "needs root, to replace the report of another user";
    user.userId = FreeUserId();
    if (user.userId < 0) GTEST_SKIP() << "no user id free for a user of the test";
    for (const ReportRun& r : kReportRuns) {
        SCOPED_TRACE(r.what);
        if (!r.inputFile.empty()) WriteFile(dir_ + "/InputFile.txt", r.inputFile);
        ASSERT_EQ(0, Run(r.answers, user).exitCode);  // the user's own report
        struct stat theirs {};
        ASSERT_EQ(0, stat((dir_ + "/" + r.report).c_str(), &theirs));
        ASSERT_EQ(user.userId, static_cast<long long>(theirs.st_uid));
        WriteFile(dir_ + "/" + r.report, kEarlier);  // root's run must replace it
        RunTo(r);
        EXPECT_NE(kEarlier, Content(r.report));
        struct stat after {};
        ASSERT_EQ(0, stat((dir_ + "/" + r.report).c_str(), &after));
        EXPECT_EQ(theirs.st_uid, after.st_uid);
        EXPECT_EQ(theirs.st_gid, after.st_gid);
        WriteFile(dir_ + "/" + r.report, kEarlier);
        RunTo(r, user);
        EXPECT_NE(kEarlier, Content(r.report));
    }
}

// A folder where everybody may make files but only a file's owner may
// replace it (/tmp), and another's report writable by all: the rename would
// be refused, which is known before anything is written. The message is
// that of a report that cannot be opened, not one of a full disk.
TEST_F(EarlierReport, AnothersReportInAStickyFolderCannotBeOpened) {
    ChildSetup user;
    user.unprivileged = true;
    user.workdirMode = 01777;
    if (const std::string why = SetupUnavailable(user); !why.empty()) GTEST_SKIP() << why;
    if (!StartedByRoot()) GTEST_SKIP() << "needs a report of another user than the program's";
    for (const ReportRun& r : kReportRuns) {
        SCOPED_TRACE(r.what);
        WriteFile(dir_ + "/" + r.report, kEarlier);
        fs::permissions(dir_ + "/" + r.report, fs::perms(0666));
        const ProgramRun run = RunTo(r, user, true);
        EXPECT_TRUE(EndsWith(run.out, kCannotOpen)) << AfterBanner(run.out);
        EXPECT_EQ(kEarlier, Content(r.report));
    }
}

// A signal that ends the process while a large batch report is written:
// the new file goes before the process ends by the signal, and the earlier
// report stays. A shell sends the signal as soon as the temporary file is
// there; the program is the shell itself after exec, in the foreground, so
// that an interrupt is not ignored as in a background job.
TEST_F(EarlierReport, ASignalDuringTheWriteLeavesNoTemporaryFile) {
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (!fs::exists("/bin/sh")) GTEST_SKIP() << "no /bin/sh here";
    // 300 000 cases that the model refuses at once: a report of 6 MB,
    // written row by row.
    std::string line = "500 10 0.5 4 0";
    const std::size_t cases = 300000;
    line.reserve(line.size() + 10 * cases + 1);
    for (std::size_t k = 1; k < 5 * cases; ++k) line += " 0";
    WriteFile(dir_ + "/InputFile.txt", line + " 0\n");
    const std::string report = "OutputFile4FileInput.txt";
    for (const std::string name : {"TERM", "HUP", "INT", "USR1"}) {
        SCOPED_TRACE(name);
        WriteFile(dir_ + "/" + report, kEarlier);
        const std::string script =
            "{ until set -- " + report + ".tmp-*; [ -e \"$1\" ] || ! kill -0 $$; do :; done; "
            "kill -" + name + " $$; } >/dev/null 2>&1 & exec \"$0\" >/dev/null";
        before_ = Files();
        const ProgramRun run = RunProgram("/bin/sh", {"-c", script, QUARVENIK_BINARY}, "j\n", dir_);
        EXPECT_EQ(SignalNumber(name), run.signal) << "ended by the signal itself";
        EXPECT_EQ(before_, Files()) << "no temporary file left";
        EXPECT_EQ(kEarlier, Content(report));
    }
}

// Standard output that takes nothing (a full disk, a closed descriptor):
// the report is written, but what the run said on the console is lost,
// which is no success either. Said on standard error, exit code 9.
TEST_F(EarlierReport, AConsoleThatCannotBeWrittenIsNotASuccess) {
    if (const std::string why = PosixUnavailable(); !why.empty()) GTEST_SKIP() << why;
    if (!fs::exists("/bin/sh") || !fs::exists("/dev/full")) GTEST_SKIP() << "no /bin/sh or /dev/full";
    for (const char* console : {">/dev/full", ">&-"}) {
        for (const ReportRun& r : kReportRuns) {
            SCOPED_TRACE(std::string(r.what) + ", " + console);
            if (!r.inputFile.empty()) WriteFile(dir_ + "/InputFile.txt", r.inputFile);
            std::filesystem::remove(dir_ + "/" + r.report);
            const ProgramRun run = RunProgram("/bin/sh", {"-c", std::string("exec \"$0\" ") + console,
                                                          QUARVENIK_BINARY},
                                              r.answers, dir_);
            EXPECT_EQ(9, run.exitCode);
            EXPECT_EQ("\nDie Standardausgabe konnte nicht geschrieben werden; die Meldungen des "
                      "Programms sind verloren.\n",
                      run.err);
            EXPECT_NE(std::string::npos, Content(r.report).find("Output file erstellt am: "));
        }
        // --version: its one line is all a script asks for.
        SCOPED_TRACE(std::string("--version, ") + console);
        const ProgramRun run = RunProgram(
            "/bin/sh", {"-c", std::string("exec \"$0\" --version ") + console, QUARVENIK_BINARY},
            "", dir_);
        EXPECT_EQ(9, run.exitCode);
        EXPECT_EQ("\nDie Standardausgabe konnte nicht geschrieben werden; die Meldungen des "
                  "Programms sind verloren.\n",
                  run.err);
    }
}

}  // namespace
