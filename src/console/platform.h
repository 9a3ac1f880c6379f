// What the console needs from the operating system. Each platform has one
// implementation file (console_posix.cpp, console_win32.cpp), chosen by the
// build, so that no shared code carries platform conditionals.
#pragma once

#include <ctime>
#include <string>
#include <vector>

// True if the process's standard input is an interactive terminal (a
// console), not a pipe, a file or the null device.
bool StandardInputIsTerminal();

// The same for standard output and standard error.
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

// The width in columns of the terminal of standard error; 0 if unknown.
int StandardErrorColumns();

// Waits for one key press on the terminal of standard input, bypassing the
// stream buffer, which may still hold the rest of the last typed line.
// - Keys typed before the wait began (while a batch computed) are discarded,
//   so that they cannot end it.
// - The terminal is in a key mode (no echo, no line editing, Ctrl-C a key)
//   only for the wait and is restored afterwards.
// - A signal that ends the process during the wait (terminate, hang-up,
//   interrupt, quit) first restores the terminal, then ends the process by
//   the signal's own default action.
// - A signal that stops the process restores the terminal before the stop;
//   when the process is continued in the foreground, the key mode is back.
void WaitForTerminalKey();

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

// True where the file system finds a name in any case ("a.csv" and
// "A.CSV" are one file), as Windows does.
bool FileNamesIgnoreCase();

// Creates a new, empty file whose path is `prefix` followed by a few
// characters chosen so that no file of that name existed before, with the
// access rights a file newly created by this program gets. Returns the
// path, or an empty string if no file could be created there.
std::string CreateUniqueFile(const std::string& prefix);

// Puts the file `source` in the place of `target` in one step: an existing
// `target` is replaced, and anyone opening `target` finds either the old or
// the new file, never a mix. False on failure; `source` then still exists.
bool ReplaceFile(const std::string& source, const std::string& target);

// True if `path` names the very file that this process's standard output
// (`stream` 1) or standard error (2) goes to: /dev/stdout, or the name of
// the file that a shell redirected it to. Writing that file through a
// second handle would overwrite what the stream writes, or be overwritten.
bool IsStandardStreamFile(const std::string& path, int stream);
