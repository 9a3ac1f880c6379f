#include <ctime>

#include "platform/system.h"

bool LocalTime(std::time_t now, std::tm& local) { return localtime_s(&local, &now) == 0; }

// Windows has no signal for a file-size limit.
void IgnoreFileSizeLimitSignal() {}

std::vector<int> LostOutputSignals() { return {}; }

// Windows limits a process's memory by what it commits, not by its
// addresses.
void ReleaseAddressSpaceReserve() {}

// Windows ends a console program by the console's control events, not by
// signals of this kind.
std::vector<int> EndingSignals() { return {}; }

EndingSignalGuard::EndingSignalGuard(void (*)(), bool) {}
EndingSignalGuard::~EndingSignalGuard() {}
void EndingSignalGuard::RemoveOnSignal(const std::filesystem::path&) {}
void EndingSignalGuard::Hold() {}
void EndingSignalGuard::Release() {}
