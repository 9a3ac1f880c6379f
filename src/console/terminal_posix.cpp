#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>

#include "console/terminal.h"
#include "platform/system.h"

namespace {

// The terminal as the pause found it, and the key mode of the wait. Also
// used by the signal handlers, hence plain globals.
termios savedModes;
termios keyModes;
volatile std::sig_atomic_t keyModeOn = 0;
// Set while the pause waits: only then may a continue put the key mode back.
volatile std::sig_atomic_t waitingForKey = 0;

// The stop from outside and the continue; the signals that end the
// process are the platform's EndingSignals, taken by an EndingSignalGuard.
const int kStopSignals[] = {SIGTSTP, SIGCONT};
struct sigaction previousActions[std::size(kStopSignals)];

// These and the handlers below run inside signal handlers: async-signal-safe
// calls only, errno kept.

void EnterKeyMode(int when) {
    const int error = errno;
    keyModeOn = 1;  // first: a signal right after the change must undo it
    if (tcsetattr(STDIN_FILENO, when, &keyModes) != 0) keyModeOn = 0;
    errno = error;
}

void LeaveKeyMode() {
    const int error = errno;
    if (keyModeOn != 0) {
        keyModeOn = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
    }
    errno = error;
}

// A stop from outside (Ctrl-Z is a key here): the shell gets its terminal
// back; after the stop the handler is put back in place.
void StopBySignal(int signal) {
    LeaveKeyMode();
    struct sigaction ours;
    struct sigaction standard {};
    sigemptyset(&standard.sa_mask);
    standard.sa_handler = SIG_DFL;
    sigaction(signal, &standard, &ours);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);  // the process stops here until it is continued
    sigaction(signal, &ours, nullptr);
}

// Continued, possibly after a stop that could not be caught: key mode
// again, but only in the foreground, where the terminal is ours.
void ContinueAfterStop(int) {
    if (waitingForKey != 0 && tcgetpgrp(STDIN_FILENO) == getpgrp()) EnterKeyMode(TCSANOW);
}

// Handlers for the wait; a signal that the process ignores stays ignored.
// A terminal change from a handler must not stop the process, so SIGTTOU
// is blocked inside them, and so are the ending signals, which are taken
// once a stop is over.
void InstallStopHandlers() {
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    for (const int signal : EndingSignals()) sigaddset(&action.sa_mask, signal);
    sigaddset(&action.sa_mask, SIGTSTP);
    sigaddset(&action.sa_mask, SIGTTOU);  // not SIGCONT: it must reach a stopped StopBySignal
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        const int signal = kStopSignals[i];
        sigaction(signal, nullptr, &previousActions[i]);
        if (previousActions[i].sa_handler == SIG_IGN) continue;
        action.sa_handler = signal == SIGTSTP ? StopBySignal : ContinueAfterStop;
        sigaction(signal, &action, nullptr);
    }
}

void RestoreStopHandlers() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        sigaction(kStopSignals[i], &previousActions[i], nullptr);
    }
}

}  // namespace

bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) != 0; }
bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) != 0; }
bool StandardErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

bool ConsoleWindowIsOwn() { return false; }

int StandardErrorColumns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
    return size.ws_col;
}

// Ctrl-C counts as a key here: ISIG is off during the wait.
void WaitForTerminalKey() {
    if (tcgetattr(STDIN_FILENO, &savedModes) != 0) return;
    keyModes = savedModes;
    keyModes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    keyModes.c_cc[VMIN] = 1;
    keyModes.c_cc[VTIME] = 0;
    // Every signal that ends the process gives the terminal back first.
    const EndingSignalGuard ending(LeaveKeyMode);
    InstallStopHandlers();
    // TCSAFLUSH discards what was typed before, for example while a long
    // batch computed: only a key pressed now ends the wait.
    waitingForKey = 1;
    EnterKeyMode(TCSAFLUSH);
    if (keyModeOn != 0) {
        char key;
        while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
        }
        // The rest of a key that sends several bytes (arrows, umlauts) must
        // not reach the shell after the program has ended.
        tcflush(STDIN_FILENO, TCIFLUSH);
    }
    waitingForKey = 0;
    LeaveKeyMode();
    RestoreStopHandlers();
}
