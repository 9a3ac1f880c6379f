// What the console needs from the operating system. Each platform has one
// implementation file (console_posix.cpp, console_win32.cpp), chosen by the
// build, so that no shared code carries platform conditionals.
#pragma once

#include <ctime>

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
void WaitForTerminalKey();

// The local calendar time of `now`; false if it cannot be converted.
bool LocalTime(std::time_t now, std::tm& local);
