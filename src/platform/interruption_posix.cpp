/*
 * The handler only notes the signal's number in a process-wide atomic that outlives the watch, so
 * the program can poll it and later end by that very signal.
 */
#include <atomic>
#include <csignal>

#include "platform/interruption.h"
#include "platform/system.h"

namespace {

// Lock-free, so that the handler may set it.
std::atomic<int> caught{0};

void Catch(int signal) { caught.store(signal); }

}  // namespace

InterruptWatch::InterruptWatch(Signals watched) {
    if (watched == Signals::LeftAlone) return;
    std::vector<int> signals = {SIGINT, SIGTERM};
    for (const int signal : LostOutputSignals()) signals.push_back(signal);
    previous_.reserve(signals.size());  // nothing to allocate once a handler is in place
    for (const int signal : signals) {
        const Handler previous = std::signal(signal, Catch);
        previous_.emplace_back(signal, previous);
        // The earlier action is learnt only by installing the new one, so an ignored signal is set
        // back to ignored here.
        if (previous == SIG_IGN) std::signal(signal, SIG_IGN);
    }
}

InterruptWatch::~InterruptWatch() {
    for (const auto& [signal, previous] : previous_)
        std::signal(signal, previous == SIG_ERR ? SIG_DFL : previous);
}

bool InterruptRequested() { return caught.load() != 0; }

void EndIfInterrupted() {
    const int signal = caught.load();
    if (signal == 0) return;
    // Without this, raise would only run Catch again while a watch lives.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
