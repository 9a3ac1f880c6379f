// What the programs need of the operating system besides files: the local
// time and the signals. Each platform has one implementation file
// (system_posix.cpp, system_win32.cpp).
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

// The local calendar time of `now`; false if it cannot be converted.
bool LocalTime(std::time_t now, std::tm& local);

// Makes a write beyond the process's file-size limit fail as a write error
// instead of ending the process. Called once at start-up; nothing to do
// where the platform has no such signal.
void IgnoreFileSizeLimitSignal();

// The signals, besides SIGINT and SIGTERM, whose default action ends a
// process when its output or terminal goes away: a pipe whose reader has
// gone (SIGPIPE), a closed terminal (SIGHUP). Empty where the platform has
// no such signals.
std::vector<int> LostOutputSignals();

// Gives back, once, a block of address space that the program holds from
// its start as part of its image, never touched: under a limit of the
// address space, room for the heap to grow when memory has run out, so that
// the end for lack of memory can run. Nothing where there is no such
// block.
void ReleaseAddressSpaceReserve();

// Every signal of this platform whose default action ends the process and
// that a handler can catch: terminate, hang-up, interrupt, quit, the user
// and timer signals, the real-time signals and the rest. Empty where the
// platform has no such signals.
std::vector<int> EndingSignals();

// While it lives, each of the EndingSignals that the process does not
// ignore first removes the file named by RemoveOnSignal, if any, and runs
// `cleanup`, and then meets the action it had before: by default the
// process ends by that signal, as it would have without the guard. Only one
// guard may live at a time. Held (Hold), the signals wait until Release or
// the guard's end, when a waiting one is taken with the earlier action.
// Nothing happens where the platform has no such signals.
class EndingSignalGuard {
public:
    // `cleanup` runs inside a signal handler: async-signal-safe calls
    // only. `held`: the signals wait from the start.
    explicit EndingSignalGuard(void (*cleanup)() = nullptr, bool held = false);
    ~EndingSignalGuard();
    EndingSignalGuard(const EndingSignalGuard&) = delete;
    EndingSignalGuard& operator=(const EndingSignalGuard&) = delete;

    // The file that a signal removes first; empty: none.
    void RemoveOnSignal(const std::filesystem::path& file);
    void Hold();
    void Release();

private:
    std::string file_;  // as the system names it, for the handler
    bool held_ = false;
};
