#include "console/console.h"

#include <cstdlib>
#include <iostream>

#include "console/platform.h"

namespace {

std::istream* consoleIn = &std::cin;
std::ostream* consoleOut = &std::cout;
std::ostream* consoleErr = &std::cerr;
EndProcessFunction endProcess = [](int code) { std::exit(code); };

[[noreturn]] void EndOfInput() {
    ConsoleErr() << "\nDie Eingabe wurde vorzeitig beendet.\n";
    ConsoleErr().flush();
    EndProcess(kExitEndOfInput);
}

}  // namespace

std::istream& ConsoleIn() { return *consoleIn; }
std::ostream& ConsoleOut() { return *consoleOut; }
std::ostream& ConsoleErr() { return *consoleErr; }

void SetConsoleStreams(std::istream& in, std::ostream& out, std::ostream& err) {
    consoleIn = &in;
    consoleOut = &out;
    consoleErr = &err;
}

void SetEndProcessFunction(EndProcessFunction function) { endProcess = function; }

void EndProcess(int code) {
    ConsoleOut().flush();
    endProcess(code);
    std::abort();  // an installed function returned: never go on
}

void Pause() {
    ConsoleOut() << "Druecken Sie eine beliebige Taste . . . ";
    ConsoleOut().flush();
    if (&ConsoleIn() == &std::cin && StandardInputIsTerminal()) {
        WaitForTerminalKey();
    } else {
        ConsoleIn().get();
    }
    ConsoleOut() << '\n';
    ConsoleOut().flush();
}

std::string ReadConsoleToken() {
    ConsoleOut().flush();  // the prompt must be visible before the wait
    std::string token;
    if (!(ConsoleIn() >> token)) EndOfInput();
    return token;
}

std::string ReadConsoleLine() {
    ConsoleOut().flush();
    std::string line;
    if (!std::getline(ConsoleIn(), line)) EndOfInput();
    if (!ConsoleIn().eof() && !line.empty() && line.back() == '\r') line.pop_back();
    return line;
}
