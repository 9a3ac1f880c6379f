/*
 * Forks twice to run a program on a pseudo-terminal: the first child becomes the session leader,
 * the second execs the program. Two pipes join the test to the leader: one brings the program's
 * pid and later its end as raw integers, the other holds the leader until the test closes it. The
 * waiting methods go through WaitUntil, which checks a condition and collects terminal output
 * between checks, so waiting also keeps the terminal's buffer from filling up.
 */
#include "run_in_terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;

void Check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// The program: a process group of its own in the terminal's foreground,
// with the signal state of a fresh shell child.
[[noreturn]] void StartProgram(char* const* argv, int slave) {
    setpgid(0, 0);
    // The new group is still in the background, where tcsetpgrp raises SIGTTOU and would stop the
    // process. Ignored signals survive exec, so the loop below must come afterwards.
    signal(SIGTTOU, SIG_IGN);  // tcsetpgrp from the background
    tcsetpgrp(slave, getpid());
    for (int sig = 1; sig < NSIG; ++sig) signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int fd = 0; fd < 3; ++fd) dup2(slave, fd);
    if (slave > 2) close(slave);
    execv(argv[0], argv);
    _exit(127);
}

// The session leader: takes the terminal, starts the program, reports its
// pid and its end, and keeps the session (and so the terminal's state)
// until the test lets go.
[[noreturn]] void LeadSession(char* const* argv, const std::string& workdir,
                              const std::string& slaveName, int status, int hold) {
    // Failing here ends the leader before any pid is written; the constructor then reads end of
    // file and throws.
    if (setsid() < 0 || chdir(workdir.c_str()) != 0) _exit(126);
    const int slave = open(slaveName.c_str(), O_RDWR);
    if (slave < 0 || ioctl(slave, TIOCSCTTY, 0) != 0) _exit(126);
    const pid_t program = fork();
    if (program == 0) {
        close(status);
        close(hold);
        StartProgram(argv, slave);
    }
    // Set here as well as in the child, so the group exists before the pid is reported, whichever
    // process runs first.
    setpgid(program, program);
    int end = -1;
    if (write(status, &program, sizeof program) == sizeof program) {
        int result = 0;
        waitpid(program, &result, 0);
        // An exit code of 3 stays 3; an end by SIGINT (2) becomes 130.
        end = WIFEXITED(result) ? WEXITSTATUS(result) : 128 + WTERMSIG(result);
    }
    if (write(status, &end, sizeof end) != sizeof end) _exit(1);
    char byte;
    // Blocks until the last write end of the pipe closes, then read returns 0.
    while (read(hold, &byte, 1) > 0) {
    }
    _exit(0);
}

}  // namespace

TerminalRun::TerminalRun(const std::string& binary, const std::string& workdir,
                         const std::vector<std::string>& args) {
    // Made before the fork: the children only exec.
    std::vector<std::string> words = {binary};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into words, which must not grow or change from here on.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // O_NOCTTY keeps the terminal from becoming the test process's own.
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    Check(master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0, "pseudo-terminal");
    const std::string slaveName = ptsname(master_);
    int statusPipe[2];
    int holdPipe[2];
    Check(pipe(statusPipe) == 0 && pipe(holdPipe) == 0, "pipe");
    leader_ = fork();
    Check(leader_ >= 0, "fork");
    if (leader_ == 0) {
        close(master_);
        close(statusPipe[0]);
        // If the leader kept this write end, its read on the other end would never see end of
        // file.
        close(holdPipe[1]);
        LeadSession(argv.data(), workdir, slaveName, statusPipe[1], holdPipe[0]);
    }
    close(statusPipe[1]);
    close(holdPipe[0]);
    status_ = statusPipe[0];
    hold_ = holdPipe[1];
    Check(read(status_, &program_, sizeof program_) == sizeof program_, "program pid");
    // Lets the read loop in Drain stop when nothing is left instead of blocking.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

TerminalRun::~TerminalRun() {
    // The order matters: the kill lets the leader's waitpid return, closing hold_ lets it exit,
    // and only then can it be reaped. status_ stays open until then, because the leader may still
    // write the end into it.
    if (end_ < 0) kill(program_, SIGKILL);
    close(hold_);
    waitpid(leader_, nullptr, 0);
    close(status_);
    close(master_);
}

void TerminalRun::Type(const std::string& keys) {
    Check(write(master_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size()), "type");
}

void TerminalRun::Signal(int signal) { kill(program_, signal); }

void TerminalRun::Drain(int milliseconds) {
    // Waits for the first bytes only, then takes whatever is there.
    pollfd fd = {master_, POLLIN, 0};
    if (poll(&fd, 1, milliseconds) <= 0) return;
    char buffer[4096];
    ssize_t n;
    while ((n = read(master_, buffer, sizeof buffer)) > 0) {
        output_.append(buffer, static_cast<std::size_t>(n));
    }
}

bool TerminalRun::WaitUntil(int milliseconds, const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        // Checked before the deadline, so the condition is tested even with 0 milliseconds, and
        // once more after the last Drain.
        if (condition()) return true;
        if (Clock::now() >= deadline) return false;
        Drain(10);
    }
}

bool TerminalRun::WaitForOutput(const std::string& text, int milliseconds) {
    // Searches everything since the start, so text shown earlier counts at once.
    return WaitUntil(milliseconds, [&] { return output_.find(text) != std::string::npos; });
}

termios TerminalRun::Modes() const {
    termios modes{};
    Check(tcgetattr(master_, &modes) == 0, "tcgetattr");
    return modes;
}

void TerminalRun::SetLineMode() {
    termios modes = Modes();
    modes.c_lflag |= ICANON | ECHO | ISIG;
    Check(tcsetattr(master_, TCSANOW, &modes) == 0, "tcsetattr");
}

bool TerminalRun::WaitForKeyMode(bool on, int milliseconds) {
    return WaitUntil(milliseconds, [&] {
        // Both flags must be off; with just one of them off, the terminal counts as not in key
        // mode.
        const bool keyMode = (Modes().c_lflag & (ICANON | ECHO)) == 0;
        return keyMode == on;
    });
}

bool TerminalRun::WaitForStop(int milliseconds) {
    return WaitUntil(milliseconds, [&] {
        std::ifstream stat("/proc/" + std::to_string(program_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The state letter follows the program's name in parentheses, which may itself contain
        // one: in "12 (a) b) T 1" only the last ")" leads to the T of a stopped process.
        const std::string::size_type close = text.rfind(')');
        return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
    });
}

int TerminalRun::WaitForEnd(int milliseconds) {
    // The end comes through the pipe once, so later calls answer from end_.
    if (end_ >= 0) return end_;
    const bool ended = WaitUntil(milliseconds, [&] {
        pollfd fd = {status_, POLLIN, 0};
        return poll(&fd, 1, 0) > 0;
    });
    if (!ended) return -1;
    Check(read(status_, &end_, sizeof end_) == sizeof end_, "end");
    // Collects what the program wrote just before it ended.
    Drain(0);
    return end_;
}
