#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <iostream>

#include "platform/interruption.h"

namespace {

// The console event that came, plus one; 0: none.
std::atomic<int> caught{0};

// Windows ends the process when the handler of a closing window returns,
// and after five seconds in any case.
constexpr DWORD kCloseGrace = 4500;

// Called on a thread of its own. Ctrl-C and Ctrl-Break: the program goes
// on to its next safe point. A closed window, a logoff, a shutdown: the
// process ends when this returns, so it waits while the program removes
// its files and ends itself.
BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            caught.store(static_cast<int>(event) + 1);
            return TRUE;
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            caught.store(static_cast<int>(event) + 1);
            Sleep(kCloseGrace);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

// A process started with Ctrl-C ignored (CREATE_NEW_PROCESS_GROUP) is not
// asked about it: Windows keeps that.
InterruptWatch::InterruptWatch(Signals) { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

InterruptWatch::~InterruptWatch() { SetConsoleCtrlHandler(OnConsoleEvent, FALSE); }

bool InterruptRequested() { return caught.load() != 0; }

void EndIfInterrupted() {
    if (caught.load() == 0) return;
    std::cout.flush();
    std::cerr.flush();
    // ExitProcess also ends the handler that waits for a closing window.
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}
