// Runs the real program in a directory of its own with piped standard input.
// Texts, paths and arguments are UTF-8, on Windows too.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The console output as the program meant it: where the console is in text
// mode with CR LF line ends (Windows), they are turned into "\n" here, and
// rawOut and rawErr keep the bytes as they came.
struct ProgramRun {
    std::string out;
    std::string err;
    int exitCode = -1;  // -1: did not exit normally
    int signal = 0;     // the signal that ended it (POSIX), else 0
    std::string rawOut;
    std::string rawErr;
};

// What the child runs under besides its arguments and input.
struct ChildSetup {
    long long fileSizeLimit = -1;      // bytes (RLIMIT_FSIZE); -1: as inherited
    long long addressSpaceLimit = -1;  // bytes (RLIMIT_AS); -1: as inherited
    long long processorSeconds = -1;   // processor time (RLIMIT_CPU); -1: as inherited
    // Started by root: run as the user nobody, for whom file permissions
    // hold; the work directory is opened to everybody for that.
    bool unprivileged = false;
    // With `unprivileged`: this user and group id instead of nobody's, one
    // made for the test (FreeUserId), that owns nothing else. -1: nobody.
    long long userId = -1;
    // The work directory's permissions for an unprivileged child: open to
    // everybody unless a test needs a directory nobody may write.
    unsigned workdirMode = 0777;
};

ProgramRun RunProgram(const std::string& binary, const std::vector<std::string>& args,
                      const std::string& input, const std::string& workdir,
                      const ChildSetup& setup = ChildSetup());

// Why this platform cannot start a program with `setup` (Windows has no
// file-size or address-space limit for a process and no user nobody), or
// empty. A test that needs the setup skips with this reason.
std::string SetupUnavailable(const ChildSetup& setup);

// Why this platform lacks the POSIX system that a test needs (permission
// bits, symbolic links, sockets, signals, /proc, a shell with ulimit), or
// empty.
std::string PosixUnavailable();

// True if `status`, as a gtest death test gives it, says that the process
// was ended by `signal` (POSIX; never on Windows, which has no signals
// that end a process).
bool EndedBySignal(int status, int signal);

// True if the tests run as root (POSIX), whom file permissions do not bind.
bool StartedByRoot();

// The number of the POSIX signal SIG`name` ("TERM", "HUP", "INT", "USR1"),
// for tests that send it by name; 0 where there is none (Windows).
int SignalNumber(const std::string& name);

// A user id that no account of the system has, and no group its number,
// for a user made for a test; -1 if there is none (or no such users).
long long FreeUserId();

// Makes a Unix-domain socket at `path`, a file that no program can open
// for reading. False if it cannot.
bool MakeSocketFile(const std::string& path);

// The bytes in which a program writes UTF-8 `text` such as a path on its
// console when that is a pipe, as the runner gives it: on Windows in the
// OEM code page (umlauts as cmd shows them), elsewhere the UTF-8 itself.
std::string ConsoleBytes(const std::string& text);

// A fresh empty directory, removed with everything in it by RemoveTree.
std::string MakeTempDir();
void RemoveTree(const std::string& path);

// The bytes of a file.
std::string ReadFile(const std::string& path);
// A file that a program wrote in text mode, read back in text mode: on
// Windows its CR LF line ends come back as "\n".
std::string ReadTextFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& content);

// The address-space limits, `step` bytes apart over `span` bytes, from the
// lowest at which `run` (the program under the given limit) gets past the
// dynamic loader, which ends with 127 where it cannot map the libraries.
// Just above it the program's own start-up is short of memory. Empty if
// even 64 MiB do not let it start.
std::vector<long long> LimitsAboveTheStart(const std::function<ProgramRun(long long)>& run,
                                           long long span, long long step);
