#include <csignal>
#include <ctime>

#include "platform/system.h"

bool LocalTime(std::time_t now, std::tm& local) { return localtime_r(&now, &local) != nullptr; }

void IgnoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::vector<int> LostOutputSignals() { return {SIGPIPE, SIGHUP}; }
