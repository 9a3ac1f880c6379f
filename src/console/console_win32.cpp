#include <conio.h>
#include <windows.h>

#include <ctime>

#include "console/platform.h"

// GetConsoleMode succeeds only on a real console; _isatty would also say
// yes for the NUL device, and a pause would then wait for a key forever.
bool StandardInputIsTerminal() {
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

// _getch reads the key from the console itself, past the stream buffer and
// without echo; Ctrl-C arrives as an ordinary key. A key that sends two
// codes (arrows, function keys: 0 or 0xE0 first) is read whole, so that its
// second code is not left for whatever reads the console next.
void WaitForTerminalKey() {
    const int key = _getch();
    if (key == 0 || key == 0xE0) _getch();
}

bool LocalTime(std::time_t now, std::tm& local) { return localtime_s(&local, &now) == 0; }
