// Runs the real program on a pseudo-terminal, as a shell with job control
// starts it: in a process group of its own, in the foreground of a session
// whose leader waits for it. The test types keys, sends signals and looks
// at the terminal's modes from the other side.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <vector>

class TerminalRun {
public:
    TerminalRun(const std::string& binary, const std::string& workdir,
                const std::vector<std::string>& args = {});
    ~TerminalRun();
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    void Type(const std::string& keys);
    void Signal(int signal);

    // Each waits until its condition holds and returns false if it did not
    // within `milliseconds`; the program's output is collected meanwhile.
    bool WaitForOutput(const std::string& text, int milliseconds);
    // Key mode: no line editing and no echo, as during the pause.
    bool WaitForKeyMode(bool on, int milliseconds);
    bool WaitForStop(int milliseconds);

    // The exit code, 128 + the signal's number if a signal ended the
    // program, or -1 if it has not ended within `milliseconds`.
    int WaitForEnd(int milliseconds);

    // The terminal's modes as the program sees them.
    termios Modes() const;
    // Line editing, echo and signals on, as a shell leaves the terminal.
    void SetLineMode();
    const std::string& Output() const { return output_; }

private:
    void Drain(int milliseconds);
    bool WaitUntil(int milliseconds, const std::function<bool()>& condition);

    int master_ = -1;
    int status_ = -1;  // from the session leader: the program's pid, then its end
    int hold_ = -1;    // the leader keeps the session until this closes
    pid_t leader_ = -1;
    pid_t program_ = -1;
    int end_ = -1;
    std::string output_;
};
