// What the programs need of the operating system besides files: the local
// time and the signals of a lost output. Each platform has one
// implementation file (system_posix.cpp, system_win32.cpp).
#pragma once

#include <ctime>
#include <vector>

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
