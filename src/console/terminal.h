// What the console needs of the terminal. Each platform has one
// implementation file (terminal_posix.cpp, terminal_win32.cpp), chosen by
// the build, so that no shared code carries platform conditionals.
#pragma once

// True if the process's standard input is an interactive terminal (a
// console), not a pipe, a file or the null device.
bool StandardInputIsTerminal();

// The same for standard output and standard error.
bool StandardOutputIsTerminal();
bool StandardErrorIsTerminal();

// True if the process is the only one on its console window, as when
// Explorer started it by a double click: the window closes as the process
// ends. Never where a terminal outlives its programs.
bool ConsoleWindowIsOwn();

// The width in columns of the terminal of standard error; 0 if unknown.
int StandardErrorColumns();

// Waits for one key press on the terminal of standard input, bypassing the
// stream buffer, which may still hold the rest of the last typed line.
// - Keys typed before the wait began (while a batch computed) are discarded,
//   so that they cannot end it.
// - The terminal is in a key mode (no echo, no line editing, Ctrl-C a key)
//   only for the wait and is restored afterwards.
// - A signal that ends the process during the wait (any whose default
//   action does: terminate, hang-up, interrupt, quit, the user and timer
//   signals ...) first restores the terminal, then ends the process by the
//   signal's own default action.
// - A signal that stops the process restores the terminal before the stop;
//   when the process is continued in the foreground, the key mode is back.
void WaitForTerminalKey();
