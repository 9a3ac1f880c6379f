// The pause on a real (pseudo-)terminal: its key mode, keys typed ahead,
// and signals during the wait. Every wait is for a state of the terminal or
// the process, never for a fixed time, except where a test makes sure that
// the program has NOT ended yet.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>
#include <memory>
#include <string>

#include "e2e_support.h"
#include "run_in_terminal.h"

namespace {

using namespace e2e;

constexpr int kPatience = 10000;  // ms; only reached when a test fails

class Terminal : public ProgramTest {
protected:
    // A batch run of one case on a terminal, up to the pause's wait for a
    // key. `typed` is typed at once, the answer and whatever follows it.
    std::unique_ptr<TerminalRun> RunToThePause(const std::string& typed) {
        WriteFile(dir_ + "/InputFile.txt", "10000 5 3 2 0\n");
        auto run = std::make_unique<TerminalRun>(QUARVENIK_BINARY, dir_);
        before_ = run->Modes().c_lflag;
        run->Type(typed);
        EXPECT_TRUE(run->WaitForOutput(kPause.substr(0, kPause.size() - 1), kPatience))
            << run->Output();
        EXPECT_TRUE(run->WaitForKeyMode(true, kPatience));
        return run;
    }
    // The line modes (line editing, echo, signals) as before the program.
    void ExpectModesAsBefore(const TerminalRun& run) {
        const tcflag_t modes = ICANON | ECHO | ISIG;
        EXPECT_EQ(before_ & modes, run.Modes().c_lflag & modes);
    }
    tcflag_t before_ = 0;
};

TEST_F(Terminal, KeysTypedBeforeThePauseDoNotEndIt) {
    const auto run = RunToThePause("j\nabc");
    EXPECT_EQ(-1, run->WaitForEnd(300)) << "the keys typed ahead ended the pause";
    run->Type("x");
    EXPECT_EQ(0, run->WaitForEnd(kPatience));
    ExpectModesAsBefore(*run);
    EXPECT_NE(std::string::npos, run->Output().find("Berechnung ."));
}

TEST_F(Terminal, OneKeyEndsThePause) {
    const struct {
        const char* what;
        std::string keys;
    } keys[] = {
        {"letter", "x"},     {"Ctrl-C", "\x03"},     {"Ctrl-Z", "\x1a"},
        {"arrow", "\x1b[A"}, {"umlaut", "\xc3\xa4"},
    };
    for (const auto& key : keys) {
        SCOPED_TRACE(key.what);
        const auto run = RunToThePause("j\n");
        run->Type(key.keys);
        EXPECT_EQ(0, run->WaitForEnd(kPatience));
        ExpectModesAsBefore(*run);
    }
}

// Every signal whose default action ends the process, not only those of a
// shell's job control: the user and timer signals, a pipe, a CPU limit, a
// real-time signal.
TEST_F(Terminal, SignalDuringThePauseRestoresTheTerminalThenEnds) {
    const int signals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,
                           SIGALRM, SIGPIPE,   SIGXCPU, SIGVTALRM, SIGPROF, SIGRTMIN};
    for (const int signal : signals) {
        SCOPED_TRACE(strsignal(signal));
        const auto run = RunToThePause("j\n");
        run->Signal(signal);
        EXPECT_EQ(128 + signal, run->WaitForEnd(kPatience)) << "ended by the signal itself";
        ExpectModesAsBefore(*run);
    }
}

TEST_F(Terminal, StopRestoresTheTerminalContinueBringsTheKeyModeBack) {
    const auto run = RunToThePause("j\n");
    run->Signal(SIGTSTP);
    ASSERT_TRUE(run->WaitForStop(kPatience));
    ExpectModesAsBefore(*run);
    run->Signal(SIGCONT);
    EXPECT_TRUE(run->WaitForKeyMode(true, kPatience));
    run->Type("x");  // one key, no Enter
    EXPECT_EQ(0, run->WaitForEnd(kPatience));
    ExpectModesAsBefore(*run);
}

// A stop that cannot be caught, after which a shell puts the terminal back
// to line mode: continuing brings the key mode back all the same.
TEST_F(Terminal, ContinueAfterAnUncaughtStop) {
    const auto run = RunToThePause("j\n");
    run->Signal(SIGSTOP);
    ASSERT_TRUE(run->WaitForStop(kPatience));
    run->SetLineMode();
    run->Signal(SIGCONT);
    EXPECT_TRUE(run->WaitForKeyMode(true, kPatience));
    run->Type("x");
    EXPECT_EQ(0, run->WaitForEnd(kPatience));
    ExpectModesAsBefore(*run);
}

}  // namespace
