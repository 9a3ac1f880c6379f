#include <conio.h>
#include <windows.h>

#include "console/terminal.h"

namespace {

// GetConsoleMode succeeds only on a real console; _isatty would also say
// yes for the NUL device, and a pause would then wait for a key forever.
bool IsConsole(DWORD standardHandle) {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

}  // namespace

bool StandardInputIsTerminal() { return IsConsole(STD_INPUT_HANDLE); }

bool StandardOutputIsTerminal() { return IsConsole(STD_OUTPUT_HANDLE); }

bool StandardErrorIsTerminal() { return IsConsole(STD_ERROR_HANDLE); }

// Started from cmd or PowerShell, the shell shares the console; started
// from Explorer, nothing else does. Without a console (output into pipes)
// the count is 0.
bool ConsoleWindowIsOwn() {
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

// The width of the console window, not of its (often wider) buffer: the
// line must fit what the user sees.
int StandardErrorColumns() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (GetConsoleScreenBufferInfo(GetStdHandle(STD_ERROR_HANDLE), &info) == 0) return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

// _getch reads the key from the console itself, past the stream buffer and
// without echo; Ctrl-C arrives as an ordinary key. Keys typed before the
// wait (while a batch computed) are discarded first. A key that sends two
// codes (arrows, function keys: 0 or 0xE0 first) is read whole, and what
// else it sent (a character outside the code page) is discarded, so that
// nothing is left for whatever reads the console next.
void WaitForTerminalKey() {
    const HANDLE console = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(console);
    const int key = _getch();
    if (key == 0 || key == 0xE0) _getch();
    FlushConsoleInputBuffer(console);
}
