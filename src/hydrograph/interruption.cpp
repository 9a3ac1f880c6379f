#include "hydrograph/interruption.h"

#include <atomic>
#include <csignal>

namespace {

// Lock-free, so that the handler may set it.
std::atomic<int> caught{0};

void Catch(int signal) { caught.store(signal); }

}  // namespace

InterruptionWatch::InterruptionWatch() {
    caught.store(0);
    previousInt_ = std::signal(SIGINT, Catch);
    previousTerm_ = std::signal(SIGTERM, Catch);
    // A signal that the caller ignores (a job started with nohup, say)
    // stays ignored.
    if (previousInt_ == SIG_IGN) std::signal(SIGINT, SIG_IGN);
    if (previousTerm_ == SIG_IGN) std::signal(SIGTERM, SIG_IGN);
}

InterruptionWatch::~InterruptionWatch() { Restore(); }

void InterruptionWatch::Restore() {
    if (restored_) return;
    restored_ = true;
    std::signal(SIGINT, previousInt_ == SIG_ERR ? SIG_DFL : previousInt_);
    std::signal(SIGTERM, previousTerm_ == SIG_ERR ? SIG_DFL : previousTerm_);
}

void InterruptionWatch::End() {
    Restore();
    const int signal = caught.load();
    if (signal != 0) std::raise(signal);
}

bool InterruptRequested() { return caught.load() != 0; }

void StopIfInterrupted() {
    if (InterruptRequested()) throw RunInterrupted{};
}
