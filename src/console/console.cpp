#include "console/console.h"

#include <cstdlib>
#include <iostream>

#include "console/terminal.h"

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

// Extraction turns an exception inside it, such as a lack of memory for a
// very long token, into a bad stream state, which would read as the end of
// the input; with badbit in the exception mask it comes out as itself.
template <class Extraction>
bool Extract(Extraction extract) {
    std::istream& in = ConsoleIn();
    const std::ios::iostate mask = in.exceptions();
    in.exceptions(mask | std::ios::badbit);
    bool extracted;
    try {
        extracted = static_cast<bool>(extract(in));
    } catch (...) {
        in.clear();
        in.exceptions(mask);
        throw;
    }
    in.exceptions(mask);
    return extracted;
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

bool ConsoleOutputLost() {
    static bool told = false;
    std::ostream& out = ConsoleOut();
    out.flush();
    if (!out.fail()) return false;
    if (!told) {
        told = true;
        ConsoleErr() << "\nDie Standardausgabe konnte nicht geschrieben werden; die Meldungen des "
                        "Programms sind verloren.\n";
        ConsoleErr().flush();
    }
    return true;
}

void EndProcess(int code) {
    ConsoleOutputLost();  // the code of the end itself says more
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
    if (!Extract([&](std::istream& in) -> std::istream& { return in >> token; })) EndOfInput();
    return token;
}

std::string ReadConsoleLine() {
    ConsoleOut().flush();
    std::string line;
    if (!Extract([&](std::istream& in) -> std::istream& { return std::getline(in, line); })) {
        EndOfInput();
    }
    if (!ConsoleIn().eof() && !line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

void EndForLackOfMemory() {
    ConsoleErr() << "\nDer Arbeitsspeicher reicht fuer diese Eingabe nicht aus.\n" << std::endl;
    Pause();
    EndProcess(kExitOutOfMemory);
}
