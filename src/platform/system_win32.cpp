#include <ctime>

#include "platform/system.h"

bool LocalTime(std::time_t now, std::tm& local) { return localtime_s(&local, &now) == 0; }

// Windows has no signal for a file-size limit.
void IgnoreFileSizeLimitSignal() {}

std::vector<int> LostOutputSignals() { return {}; }
