// In the Windows build in place of e2e_terminal_test.cpp, whose tests drive
// the pause through a POSIX pseudo-terminal.
#include <gtest/gtest.h>

namespace {

TEST(Terminal, PauseOnAPseudoTerminal) {
    GTEST_SKIP() << "needs a POSIX pseudo-terminal (tests/e2e_terminal_test.cpp); Windows has no "
                    "such device to type into a console from a test";
}

}  // namespace
