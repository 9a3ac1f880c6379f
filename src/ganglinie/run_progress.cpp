/*
 * Keeps the count of a long run and shows it as one line on the terminal. Worker threads raise two
 * atomic counters without a lock; Poll turns them into text, and Print puts regular output in
 * place of the line. The mutex guards line_, which Poll, Print and the destructor all use.
 */
#include "ganglinie/run_progress.h"

#include <iostream>

#include "console/terminal.h"
#include "text/number_text.h"

namespace {

std::string Count(std::uint64_t n) { return GroupedDigits(std::to_string(n)); }

std::string TwoDigits(long long n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace

std::string DurationText(double seconds) {
    // Fractions of a second are cut off, and negative values or NaN become 0.
    const long long whole = seconds > 0 ? static_cast<long long>(seconds) : 0;
    const std::string minutes = TwoDigits(whole / 60 % 60) + ":" + TwoDigits(whole % 60);
    // 42 s gives "00:42", whose first two digits are replaced by the unpadded minutes: "0:42".
    // 3725 s gives "1:02:05".
    if (whole < 3600) return std::to_string(whole / 60) + minutes.substr(2);
    return std::to_string(whole / 3600) + ":" + minutes;
}

std::string RunProgressText(const RunSize& size, const RunDone& done, double seconds,
                            std::size_t width) {
    std::string counts;
    const auto add = [&](const std::string& part) { counts += (counts.empty() ? "" : ", ") + part; };
    if (size.samples > 0)
        add("Stichproben " + Count(done.samples) + " von " + Count(size.samples));
    if (size.dams > 0) add("Daemme " + Count(done.dams) + " von " + Count(size.dams));
    // The samples are nearly all the work where there are any.
    const double fraction =
        size.samples > 0 ? static_cast<double>(done.samples) / static_cast<double>(size.samples)
        : size.dams > 0  ? static_cast<double>(done.dams) / static_cast<double>(size.dams)
                         : 0;
    std::string rest;
    // Assumes an even pace: a quarter done after 102 s leaves 102 * 0.75 / 0.25 = 306 s, "5:06".
    // The bounds avoid dividing by zero and drop the estimate at the end.
    if (fraction > 0 && fraction < 1)
        rest = ", noch etwa " + DurationText(seconds * (1 - fraction) / fraction);
    const std::string full = counts + ", " + DurationText(seconds) + " vergangen" + rest;
    return full.size() + 1 < width ? full : counts + rest;
}

RunProgress::RunProgress(std::ostream& out, std::ostream& err, const RunSize& size)
    : out_(out),
      size_(size),
      start_(std::chrono::steady_clock::now()),
      line_(err, &out == &std::cout && &err == &std::cerr && StandardOutputIsTerminal() &&
                     StandardErrorIsTerminal()) {}

RunProgress::~RunProgress() {
    const std::lock_guard<std::mutex> lock(mutex_);
    line_.Clear();
}

void RunProgress::Poll() {
    // Only tries the lock, so workers never wait for the drawing.
    const std::unique_lock<std::mutex> lock(mutex_, std::try_to_lock);
    if (!lock.owns_lock() || !line_.Due()) return;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const RunDone done{dams_.load(std::memory_order_relaxed),
                       samples_.load(std::memory_order_relaxed)};
    line_.Show(RunProgressText(size_, done, seconds, line_.Width()));
}

void RunProgress::Print(const std::string& line) {
    // Waits for the lock, unlike Poll, because this line must not be dropped.
    const std::lock_guard<std::mutex> lock(mutex_);
    line_.Print(out_, line);
}
