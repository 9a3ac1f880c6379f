#include "ganglinie/interruption.h"

#include <atomic>
#include <csignal>
#include <ostream>

#include "ganglinie/messages.h"
#include "platform/system.h"

namespace {

// Lock-free, so that the handler may set it.
std::atomic<int> caught{0};

void Catch(int signal) { caught.store(signal); }

}  // namespace

InterruptionWatch::InterruptionWatch() {
    caught.store(0);
    std::vector<int> signals = {SIGINT, SIGTERM};
    for (const int signal : LostOutputSignals()) signals.push_back(signal);
    previous_.reserve(signals.size());  // nothing to allocate once a handler is in place
    for (const int signal : signals) {
        const Handler previous = std::signal(signal, Catch);
        previous_.emplace_back(signal, previous);
        // A signal that the caller ignores (a job started with nohup, say)
        // stays ignored.
        if (previous == SIG_IGN) std::signal(signal, SIG_IGN);
    }
}

InterruptionWatch::~InterruptionWatch() { Restore(); }

void InterruptionWatch::Restore() {
    if (restored_) return;
    restored_ = true;
    for (const auto& [signal, previous] : previous_)
        std::signal(signal, previous == SIG_ERR ? SIG_DFL : previous);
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

HydrographRunOptions InterruptibleRun() {
    HydrographRunOptions options;
    options.poll = StopIfInterrupted;
    return options;
}

int EndAfterTheRenames(std::ostream& err, bool files) {
    if (!InterruptRequested()) return 0;
    err << kMessagePrefix
        << (files ? "Abgebrochen, als die Dateien schon ersetzt wurden: sie sind alle geschrieben."
                  : "Abgebrochen.")
        << "\n";
    return kExitInterrupted;
}
