// Requests from outside to end a program: Ctrl-C and SIGTERM; on POSIX
// also the signals of an output or a terminal that went away (a closed
// pipe, a closed terminal); on Windows also Ctrl-Break, the closing of the
// console window, a logoff and a shutdown. Each platform has one
// implementation file (interruption_posix.cpp, interruption_win32.cpp).
#pragma once

#include <utility>
#include <vector>

// While it lives, a request only sets a flag (InterruptRequested), so that
// the program can stop at its next safe point, remove the files it had
// begun, and then end by EndIfInterrupted. A console window that is being
// closed waits a few seconds for that. A request that the process was
// told to ignore (a job started with nohup) stays ignored. One at a time.
class InterruptWatch {
public:
    // What is watched besides the Windows console events.
    enum class Signals {
        Watched,
        // Left to an EndingSignalGuard (platform/system.h), which removes a
        // file at once on POSIX. On Windows no such guard can remove a file
        // that is still open, so the console events are always watched.
        LeftAlone,
    };
    explicit InterruptWatch(Signals signals = Signals::Watched);
    // Restores the earlier handling; a request that came stays noted.
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

private:
    using Handler = void (*)(int);
    std::vector<std::pair<int, Handler>> previous_;  // POSIX: each signal and its earlier action
};

// True once a watched request has come; from any thread.
bool InterruptRequested();

// If a request came: ends the process as the request itself would have,
// so that a calling script sees the interruption: on POSIX by the signal's
// default action (status 128 + its number), on Windows with exit code
// STATUS_CONTROL_C_EXIT (0xC000013A), as Windows ends an interrupted
// console program. Returns if none came.
void EndIfInterrupted();
