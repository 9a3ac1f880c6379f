// The sign of life of a long computation: a line on standard error, shown
// only when standard error is a terminal and nothing else has been written
// for two seconds, updated about once a second and erased before anything
// else is written. With standard error not a terminal it writes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

class ProgressLine {
public:
    using Clock = double (*)();  // seconds on a clock that never goes back
    using Columns = int (*)();   // width of the terminal, 0 if unknown

    // For the console streams.
    ProgressLine();
    // `err` is a terminal of `columns()` columns where standard output
    // writes on the same lines.
    ProgressLine(std::ostream& err, bool terminal, Columns columns, Clock clock);
    // The same with the width of standard error's terminal and the steady
    // clock, for a program with streams of its own.
    ProgressLine(std::ostream& err, bool terminal);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // The model's progress hook: shows or updates the line when it is due.
    void Steps(std::int64_t steps);

    // True if the line would be shown or updated now: on a terminal, two
    // seconds after the last output, a second after the last update.
    bool Due() const;
    // Shows `text` in the line now (ask Due first); a text as wide as the
    // terminal is not shown.
    void Show(const std::string& text);
    // The width of the terminal, or 80 where it is unknown.
    std::size_t Width() const;

    // Erases the line if it is shown.
    void Clear();

    // Writes `text` to `out` (the console's standard output) after erasing
    // the line, and starts the two seconds again.
    void Print(std::ostream& out, const std::string& text);

private:
    void Draw(const std::string& text);

    std::ostream& err_;
    bool terminal_;
    bool sharesLine_;  // standard output writes on the same terminal lines
    Columns columns_;
    Clock clock_;
    double quietSince_;
    double drawnAt_ = 0;
    bool drawn_ = false;
    std::string line_;   // what standard output has written on its last line
    std::string erase_;  // what takes the shown text off the screen again
};

// The text of the line for `steps` steps run.
std::string ProgressText(std::int64_t steps);
