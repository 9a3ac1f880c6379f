#include "console/progress.h"

#include <chrono>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "console/console.h"
#include "console/terminal.h"

namespace {

constexpr double kQuietBeforeShowing = 2;  // seconds
constexpr double kUpdateInterval = 1;      // seconds
constexpr std::size_t kAssumedColumns = 80;

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string ProgressText(std::int64_t steps) {
    std::ostringstream text;
    text << "Berechnung laeuft: " << std::fixed << std::setprecision(1)
         << static_cast<double>(steps) / 1e6 << " Mio. Zeitschritte";
    return text.str();
}

ProgressLine::ProgressLine()
    : ProgressLine(ConsoleErr(), &ConsoleErr() == &std::cerr && StandardErrorIsTerminal(),
                   StandardErrorColumns, SteadySeconds) {
    // Where standard output goes elsewhere, the terminal's line holds only
    // what standard error wrote.
    sharesLine_ = &ConsoleOut() == &std::cout && StandardOutputIsTerminal();
}

ProgressLine::ProgressLine(std::ostream& err, bool terminal, Columns columns, Clock clock)
    : err_(err),
      terminal_(terminal),
      sharesLine_(true),
      columns_(columns),
      clock_(clock),
      quietSince_(terminal ? clock() : 0) {}

ProgressLine::ProgressLine(std::ostream& err, bool terminal)
    : ProgressLine(err, terminal, StandardErrorColumns, SteadySeconds) {}

ProgressLine::~ProgressLine() { Clear(); }

void ProgressLine::Steps(std::int64_t steps) {
    if (Due()) Show(ProgressText(steps));
}

bool ProgressLine::Due() const {
    if (!terminal_) return false;
    const double now = clock_();
    if (now - quietSince_ < kQuietBeforeShowing) return false;
    return !drawn_ || now - drawnAt_ >= kUpdateInterval;
}

void ProgressLine::Show(const std::string& text) {
    Draw(text);
    drawn_ = true;
    drawnAt_ = clock_();
}

std::size_t ProgressLine::Width() const {
    const int reported = columns_();
    return reported > 0 ? static_cast<std::size_t>(reported) : kAssumedColumns;
}

void ProgressLine::Clear() {
    if (erase_.empty()) return;
    err_ << erase_;
    err_.flush();
    erase_.clear();
}

void ProgressLine::Print(std::ostream& out, const std::string& text) {
    Clear();
    out << text;
    out.flush();
    if (!terminal_) return;
    if (sharesLine_) {
        for (const char c : text) {
            if (c == '\n') {
                line_.clear();
            } else {
                line_ += c;
            }
        }
    }
    quietSince_ = clock_();
    drawn_ = false;
}

// The text goes after what standard output has written on the cursor's
// row, and is taken back with backspaces, so that this row stays as it
// was. Where the row has no room left, the text covers the row from its
// start, and the row is written again when it is erased. Nothing of the
// text may wrap onto the next row: backspaces and carriage returns act
// only on the cursor's row.
void ProgressLine::Draw(const std::string& text) {
    const std::size_t width = Width();
    // The cursor's row: the end of the line after its last full rows. A row
    // filled to its last column keeps the cursor there until the next
    // character.
    const std::size_t rowStart = line_.empty() ? 0 : (line_.size() - 1) / width * width;
    const std::string row = line_.substr(rowStart);

    std::string out = erase_;
    if (row.size() + 1 + text.size() < width) {
        const std::string shown = (row.empty() ? "" : " ") + text;
        const std::size_t n = shown.size();
        out += shown;
        erase_ = std::string(n, '\b') + std::string(n, ' ') + std::string(n, '\b');
    } else if (text.size() < width) {
        out += "\r" + text;
        erase_ = "\r" + std::string(text.size(), ' ') + "\r" + row;
    } else {
        erase_.clear();  // a terminal too narrow for the text: no line
    }
    err_ << out;
    err_.flush();
}
