// The progress line of quarvenik-ganglinie on a real (pseudo-)terminal: it
// shows the samples and dams done, the time since the start and the rest,
// is updated on its own line and erased before the next output, and never
// reaches a file. Every wait is for the output, never for a fixed time,
// except where a test makes sure that the line does NOT come.
#include <gtest/gtest.h>
#include <signal.h>

#include <regex>
#include <string>
#include <vector>

#include "ganglinie_support.h"
#include "run_in_terminal.h"

namespace {

using namespace ganglinie;

constexpr int kPatience = 20000;  // ms; only reached when a test fails

// Runs of a few minutes, stopped by Ctrl-C once the line has been seen.
const std::vector<std::string> kMonteCarlo = {"--jobs", "2", "--unsicherheit", "Vw=20%",
                                              "--stichproben", "20000"};

TEST_F(Ganglinie, ProgressLineOnTheTerminal) {
    WriteFile(Path("liste.csv"), "Name;Vw;HD;BK;mD;Qin\nA;10000;5;3;2;10\nB;10000;5;3;2;10\n");
    const struct {
        std::vector<std::string> args;
        const char* line;  // as a pattern
    } runs[] = {
        {Args({"10000", "5", "3", "2", "10"}, kMonteCarlo),
         "Stichproben [0-9']+ von 20'000, 0:0[0-9] vergangen, noch etwa [0-9:]+"},
        {Args({"--eingabe", "liste.csv", "--ausgabe", "aus"}, kMonteCarlo),
         "Stichproben [0-9']+ von 40'000, Daemme 0 von 2, 0:0[0-9] vergangen, noch etwa "
         "[0-9:]+"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.args[0]);
        TerminalRun run(QUARVENIK_GANGLINIE_BINARY, dir_, r.args);
        // Shown after two quiet seconds, then drawn again over itself.
        ASSERT_TRUE(run.WaitForOutput("Stichproben ", kPatience)) << run.Output();
        ASSERT_TRUE(run.WaitForOutput("\bStichproben ", kPatience)) << run.Output();
        const std::string shown = run.Output();
        const std::size_t first = shown.find("Stichproben ");
        const std::string line = shown.substr(first, shown.find('\b', first) - first);
        EXPECT_TRUE(std::regex_match(line, std::regex(r.line))) << line;
        EXPECT_EQ(std::string::npos, shown.find('\n', first)) << "not on one line: " << shown;
        // Ctrl-C: the line is erased before the message.
        run.Signal(SIGINT);
        EXPECT_EQ(128 + SIGINT, run.WaitForEnd(kPatience));
        const std::string out = run.Output();
        const std::size_t message = out.find("quarvenik-ganglinie: Abgebrochen.");
        ASSERT_NE(std::string::npos, message) << out;
        const std::size_t last = out.rfind("Stichproben ", message);
        const std::size_t n = out.find('\b', last) - last;
        EXPECT_EQ(std::string(n, '\b') + std::string(n, ' ') + std::string(n, '\b'),
                  out.substr(last + n, message - last - n))
            << out;
    }
}

// With standard output in a file (or a pipe), nothing of the line appears,
// neither on the terminal of standard error nor in the file.
TEST_F(Ganglinie, NoProgressLineWhenStandardOutputIsAFile) {
    TerminalRun run("/bin/sh", dir_,
                    Args({"-c", "exec \"$0\" \"$@\" > aus.txt", QUARVENIK_GANGLINIE_BINARY,
                          "10000", "5", "3", "2", "10"},
                         kMonteCarlo));
    EXPECT_FALSE(run.WaitForOutput("Stichproben", 4000)) << run.Output();
    run.Signal(SIGINT);
    EXPECT_EQ(128 + SIGINT, run.WaitForEnd(kPatience));
    EXPECT_EQ(
        "quarvenik-ganglinie: Abgebrochen. Nicht fertig geschriebene Dateien wurden entfernt, "
        "keine Datei wurde ersetzt.\r\n",
        run.Output());
    EXPECT_EQ("", ReadFile(Path("aus.txt")));
}

}  // namespace
