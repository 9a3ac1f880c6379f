// The text of the tool's progress line.
#include "ganglinie/run_progress.h"

#include <gtest/gtest.h>

namespace {

TEST(RunProgress, TextOfTheLine) {
    EXPECT_EQ("0:00", DurationText(0));
    // The fraction of a second is dropped, not rounded: 42.9 gives 0:42.
    EXPECT_EQ("0:42", DurationText(42.9));
    EXPECT_EQ("12:05", DurationText(725));
    // 3725 = 1 * 3600 + 2 * 60 + 5; the minutes get a leading zero only behind hours.
    EXPECT_EQ("1:02:05", DurationText(3725));
    EXPECT_EQ("37:00:00", DurationText(37 * 3600));
    const struct {
        // A total of 0 leaves its part out of the line, and with nothing done there is no estimate
        // of the time left.
        RunSize size;
        RunDone done;
        double seconds;
        std::size_t width;
        const char* text;
    } lines[] = {
        {{50, 50000}, {3, 12345}, 102, 80,
         "Stichproben 12'345 von 50'000, Daemme 3 von 50, 1:42 vergangen, noch etwa 5:11"},
        {{0, 1000000}, {0, 0}, 2, 80, "Stichproben 0 von 1'000'000, 0:02 vergangen"},
        {{50, 0}, {10, 0}, 60, 80, "Daemme 10 von 50, 1:00 vergangen, noch etwa 4:00"},
        // Too wide for the terminal: without the time since the start.
        {{50, 50000}, {3, 12345}, 102, 60,
         "Stichproben 12'345 von 50'000, Daemme 3 von 50, noch etwa 5:11"},
    };
    // The time left scales the elapsed time by the samples: 102 s * 37655 / 12345 is about 311 s,
    // 5:11. Without samples the dams serve: 60 s * 40 / 10 = 4:00.
    for (const auto& l : lines)
        EXPECT_EQ(l.text, RunProgressText(l.size, l.done, l.seconds, l.width));
}

}  // namespace
