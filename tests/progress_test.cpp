// The progress line of long computations, on a stand-in terminal with a
// clock that the test sets.
#include "console/progress.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

double now = 0;
double TestClock() { return now; }
int columns = 80;
int TestColumns() { return columns; }

const std::string kText = "Berechnung laeuft: 12.3 Mio. Zeitschritte";  // 41 characters

std::string Back(std::size_t n) { return std::string(n, '\b'); }
std::string Blanks(std::size_t n) { return std::string(n, ' '); }
// Backspaces over n characters, blanks over them, and back again.
std::string Unwrite(std::size_t n) { return Back(n) + Blanks(n) + Back(n); }

class Progress : public testing::Test {
protected:
    void SetUp() override {
        now = 100;
        columns = 80;
    }
    // What `write` puts on standard error.
    template <class Write>
    std::string ErrOf(Write write) {
        const std::string::size_type before = err_.str().size();
        write();
        return err_.str().substr(before);
    }
    std::ostringstream err_;
    std::ostringstream out_;
};

TEST_F(Progress, ShownAfterTwoQuietSecondsUpdatedOnceASecondErasedOnce) {
    ProgressLine line(err_, true, TestColumns, TestClock);
    now = 101.99;
    EXPECT_EQ("", ErrOf([&] { line.Steps(12345678); }));
    now = 102;
    EXPECT_EQ(kText, ErrOf([&] { line.Steps(12345678); }));
    now = 102.99;
    EXPECT_EQ("", ErrOf([&] { line.Steps(19999999); }));
    now = 103;
    EXPECT_EQ(Unwrite(41) + "Berechnung laeuft: 20.0 Mio. Zeitschritte",
              ErrOf([&] { line.Steps(19999999); }));
    EXPECT_EQ(Unwrite(41), ErrOf([&] { line.Clear(); }));
    EXPECT_EQ("", ErrOf([&] { line.Clear(); }));
    EXPECT_EQ("", out_.str());
}

TEST_F(Progress, OutputErasesTheLineAndStartsTheWaitAgain) {
    ProgressLine line(err_, true, TestColumns, TestClock);
    now = 103;
    line.Steps(12345678);
    EXPECT_EQ(Unwrite(41), ErrOf([&] { line.Print(out_, "Berechnung ."); }));
    EXPECT_EQ("Berechnung .", out_.str());
    now = 104.99;
    EXPECT_EQ("", ErrOf([&] { line.Steps(12345678); }));
    now = 105;
    // After the dots, one blank apart; the line's own text stays.
    EXPECT_EQ(" " + kText, ErrOf([&] { line.Steps(12345678); }));
    EXPECT_EQ(Unwrite(42), ErrOf([&] { line.Print(out_, ".abgeschlossen\n"); }));
    now = 110;
    EXPECT_EQ(kText, ErrOf([&] { line.Steps(12345678); }));
}

TEST_F(Progress, NothingWithoutATerminal) {
    {
        ProgressLine line(err_, false, TestColumns, TestClock);
        now = 1000;
        line.Steps(12345678);
        line.Print(out_, "Berechnung .");
        now = 2000;
        line.Steps(12345678);
        line.Clear();
    }
    EXPECT_EQ("", err_.str());
    EXPECT_EQ("Berechnung .", out_.str());
}

struct Placement {
    const char* what;
    std::string written;  // by standard output before the line is shown
    int columns;
    std::string shown;
    std::string erased;
};

std::string Dots(std::size_t n) { return std::string(n, '.'); }

TEST_F(Progress, TheTextNeverWrapsAndTheRowIsLeftAsItWas) {
    const std::string head = "Berechnung ";
    const Placement placements[] = {
        {"empty line", "", 80, kText, Unwrite(41)},
        {"after the dots", head + Dots(26), 80, " " + kText, Unwrite(42)},
        // 37 + 1 + 41 columns: the last column stays free.
        {"no room after the dots", head + Dots(27), 80, "\r" + kText,
         "\r" + Blanks(41) + "\r" + head + Dots(27)},
        // The dots have wrapped onto a second row.
        {"second row", head + Dots(150), 80, " " + kText, Unwrite(42)},
        // The first row is full: the cursor waits in its last column.
        {"full row", head + Dots(149), 80, "\r" + kText, "\r" + Blanks(41) + "\r" + Dots(80)},
        {"wide terminal", head + Dots(100), 200, " " + kText, Unwrite(42)},
        {"width unknown", head + Dots(27), 0, "\r" + kText,
         "\r" + Blanks(41) + "\r" + head + Dots(27)},
        {"terminal narrower than the text", head, 41, "", ""},
        {"after a line end", "Warnung\n" + head + ".", 80, " " + kText, Unwrite(42)},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.what);
        columns = p.columns;
        ProgressLine line(err_, true, TestColumns, TestClock);
        line.Print(out_, p.written);
        now += 2;
        EXPECT_EQ(p.shown, ErrOf([&] { line.Steps(12345678); }));
        EXPECT_EQ(p.erased, ErrOf([&] { line.Clear(); }));
    }
}

}  // namespace
