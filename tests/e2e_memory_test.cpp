// A run that the memory does not suffice for: its own message, the pause,
// exit code 7, and the earlier reports untouched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_support.h"
#include "run_program.h"

namespace {

using namespace e2e;

const std::string kShortMemory = "\nDer Arbeitsspeicher reicht fuer diese Eingabe nicht aus.\n\n";
const std::string kEarlier = "the earlier report\n";

// One data line with `count` values after a complete case.
std::string LongLine(std::size_t count) {
    std::string line = "10000 5 3 2 0";
    line.reserve(line.size() + 2 * count + 1);
    for (std::size_t i = 0; i < count; ++i) line += " 1";
    return line + "\n";
}

class ShortMemory : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        WriteFile(dir_ + "/OutputFile.txt", kEarlier);
        WriteFile(dir_ + "/OutputFile4FileInput.txt", kEarlier);
    }
    void ExpectTheEndForLackOfMemory(const ProgramRun& run) {
        EXPECT_EQ(7, run.exitCode);
        EXPECT_EQ(kShortMemory, run.err);
        ASSERT_GE(run.out.size(), kPause.size());
        EXPECT_EQ(kPause, run.out.substr(run.out.size() - kPause.size()));
        EXPECT_EQ(kEarlier, ReadFile(dir_ + "/OutputFile.txt"));
        EXPECT_EQ(kEarlier, ReadFile(dir_ + "/OutputFile4FileInput.txt"));
    }
};

// Through an allocator that refuses blocks over 4 MiB: in every build. No
// message of the run is left half written before the memory message.
TEST_F(ShortMemory, LongInputsEndWithTheMemoryMessage) {
    const std::string eightMillion(std::size_t{8} << 20, '1');
    // Read whole, but four times as long when shown escaped.
    const std::string unreadable = "10000 5 3 2 0 " + std::string(1500000, '\x01') + " \n";
    const struct {
        const char* what;
        std::string answers;
        std::string inputFile;
        std::string console;  // after the banner
    } cases[] = {
        {"a line of InputFile.txt with millions of values", "j\n", LongLine(4000000),
         kModeQuestion + kPause},
        {"a typed value of millions of digits", "n\n" + eightMillion + "\n", "",
         kModeQuestion + kPromptVw + kPause},
        {"a mode answer of millions of characters", eightMillion + "\n", "",
         kModeQuestion + kPause},
        {"an unreadable line too long to be shown escaped", "j\n", unreadable,
         kModeQuestion + kPause},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(dir_ + "/InputFile.txt", c.inputFile);
        const ProgramRun run = RunProgram(QUARVENIK_SHORT_MEMORY_BINARY, {}, c.answers + "x", dir_);
        ExpectTheEndForLackOfMemory(run);
        EXPECT_EQ(c.console, AfterBanner(run.out));
    }
}

// The real program under a limit of its address space. The sanitizers
// reserve far more address space than any limit that would show this.
TEST_F(ShortMemory, AddressSpaceLimit) {
    if (QUARVENIK_SANITIZED) GTEST_SKIP() << "not under the sanitizers";
    WriteFile(dir_ + "/InputFile.txt", LongLine(10000000));
    ChildSetup setup;
    setup.addressSpaceLimit = std::int64_t{64} << 20;
    if (const std::string why = SetupUnavailable(setup); !why.empty()) GTEST_SKIP() << why;
    ExpectTheEndForLackOfMemory(Run("j\nx", setup));
}

// Just above the least address space the program loads in, its own
// start-up is short of memory, and the C++ run-time's reserve for
// exceptions was missing: the run ended in SIGABRT from the exception
// for the lack of memory. Every limit there ends with the memory message
// and exit code 7, or the run succeeds.
TEST_F(ShortMemory, TinyAddressSpacesNeverAbort) {
    if (QUARVENIK_SANITIZED) GTEST_SKIP() << "not under the sanitizers";
    ChildSetup probe;
    probe.addressSpaceLimit = std::int64_t{64} << 20;
    if (const std::string why = SetupUnavailable(probe); !why.empty()) GTEST_SKIP() << why;
    WriteFile(dir_ + "/InputFile.txt", "10000 5 3 2 0\n");
    const auto runUnder = [&](long long limit) {
        ChildSetup setup;
        setup.addressSpaceLimit = limit;
        return Run("j\nx", setup);
    };
    const std::vector<long long> limits = LimitsAboveTheStart(runUnder, 512 << 10, 4 << 10);
    ASSERT_FALSE(limits.empty()) << "the program does not start in 64 MiB";
    int short_ = 0;
    for (const long long limit : limits) {
        SCOPED_TRACE(limit);
        WriteFile(dir_ + "/OutputFile4FileInput.txt", kEarlier);
        const ProgramRun run = runUnder(limit);
        EXPECT_EQ(0, run.signal);
        if (run.exitCode == 127) continue;  // the loader again, at an edge of its own
        if (run.exitCode == 7) {
            ++short_;
            ExpectTheEndForLackOfMemory(run);
            continue;
        }
        EXPECT_EQ(0, run.exitCode) << run.err;
    }
    EXPECT_GT(short_, 0) << "no limit was tight enough to test anything";
}

}  // namespace
