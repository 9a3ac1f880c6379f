#include "dialogue/console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>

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

// Reads one key from the terminal, bypassing the stream buffer, which may
// still hold the rest of the last typed line. Ctrl-C counts as a key here:
// a signal during the wait would leave the terminal without echo.
void WaitForTerminalKey() {
    termios saved{};
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG));
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
    char key;
    while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
    }
    // The rest of a key that sends several bytes (arrows, umlauts) must not
    // reach the shell after the program has ended.
    tcflush(STDIN_FILENO, TCIFLUSH);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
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
    if (&ConsoleIn() == &std::cin && isatty(STDIN_FILENO)) {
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
    return line;
}
