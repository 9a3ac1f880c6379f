// The console streams and the process end, in one place so that tests can
// drive the whole dialogue without a terminal and catch the process end.
#pragma once

#include <iosfwd>
#include <string>

std::istream& ConsoleIn();
std::ostream& ConsoleOut();
std::ostream& ConsoleErr();

// Redirects the console; the defaults are std::cin, std::cout, std::cerr.
void SetConsoleStreams(std::istream& in, std::ostream& out, std::ostream& err);

// Flushes the console output. If anything written to it was lost (standard
// output on a full disk, a closed pipe or descriptor), says so on standard
// error, once, and returns true.
bool ConsoleOutputLost();

// The exit code of a run whose own console output was lost, although all
// else went well (the report is written).
constexpr int kExitConsoleLost = 9;

// Ends the process with `code`, after ConsoleOutputLost. The default is
// std::exit; a test or fuzzer may install a function that throws instead.
// It must not return.
using EndProcessFunction = void (*)(int code);
void SetEndProcessFunction(EndProcessFunction function);
[[noreturn]] void EndProcess(int code);

// Waits for one key press: on a terminal one key read directly in
// non-canonical mode, otherwise one character of the console input. Returns
// at once at the end of the input.
void Pause();

// Reads one whitespace-delimited token from the console. At the end of the
// input the run cannot go on: message on standard error, exit code 6.
std::string ReadConsoleToken();

// Reads one whole console line without its line end, with the same
// end-of-input handling. A carriage return before the newline belongs to
// the line end (answers piped from a file with CR LF line ends).
std::string ReadConsoleLine();

constexpr int kExitEndOfInput = 6;

// The end for a run that the memory does not suffice for: message on
// standard error, the pause, exit code 7.
[[noreturn]] void EndForLackOfMemory();

constexpr int kExitOutOfMemory = 7;
