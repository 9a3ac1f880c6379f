#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <ctime>

#include "platform/system.h"

bool LocalTime(std::time_t now, std::tm& local) { return localtime_r(&now, &local) != nullptr; }

void IgnoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

std::vector<int> LostOutputSignals() { return {SIGPIPE, SIGHUP}; }

namespace {

// Part of the image's zero-filled data, never read or written, so never in
// memory: only its addresses count against a limit. The C library's heap
// grows by its request and 128 KiB at a time.
constexpr std::size_t kAddressSpaceReserve = 272 * 1024;
char addressSpaceReserve[kAddressSpaceReserve];
std::atomic<bool> addressSpaceReserved{true};

}  // namespace

// The whole pages inside the block: those at its edges may hold other data.
void ReleaseAddressSpaceReserve() {
    if (!addressSpaceReserved.exchange(false)) return;
    const long page = sysconf(_SC_PAGESIZE);
    if (page <= 0) return;
    const auto size = static_cast<std::uintptr_t>(page);
    const auto begin = reinterpret_cast<std::uintptr_t>(addressSpaceReserve);
    const std::uintptr_t first = (begin + size - 1) / size * size;
    const std::uintptr_t last = (begin + sizeof addressSpaceReserve) / size * size;
    if (last > first) munmap(reinterpret_cast<void*>(first), last - first);
}

namespace {

// All signals of the system but those whose default action is to ignore,
// stop or continue, and those no handler can catch. Numbers that the C
// library keeps for itself (two of them on glibc) refuse sigaction.
bool IsEnding(int signal) {
    const int notEnding[] = {SIGKILL, SIGSTOP, SIGTSTP, SIGTTIN, SIGTTOU,
                             SIGCONT, SIGCHLD, SIGURG,  SIGWINCH};
    for (const int other : notEnding)
        if (signal == other) return false;
    struct sigaction current;
    return sigaction(signal, nullptr, &current) == 0;
}

}  // namespace

std::vector<int> EndingSignals() {
    std::vector<int> signals;
    for (int signal = 1; signal < NSIG; ++signal)
        if (IsEnding(signal)) signals.push_back(signal);
    return signals;
}

namespace {

// The state of the one living guard, for its handler.
void (*volatile guardCleanup)() = nullptr;
std::atomic<const char*> fileToRemove{nullptr};
struct sigaction earlierActions[NSIG];
volatile std::sig_atomic_t guarded[NSIG];
sigset_t endingSet;  // made once the guard begins: its end and Hold must not allocate
sigset_t maskBeforeHold;

// Async-signal-safe calls only, errno kept for the code it interrupted.
void EndBySignal(int signal) {
    const int error = errno;
    if (const char* file = fileToRemove.exchange(nullptr)) unlink(file);
    if (void (*cleanup)() = guardCleanup) cleanup();
    sigaction(signal, &earlierActions[signal], nullptr);
    guarded[signal] = 0;
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);  // by default the end; an earlier handler returns here
    errno = error;
}

}  // namespace

EndingSignalGuard::EndingSignalGuard(void (*cleanup)(), bool held) {
    sigemptyset(&endingSet);
    for (int signal = 1; signal < NSIG; ++signal)
        if (IsEnding(signal)) sigaddset(&endingSet, signal);
    if (held) Hold();
    guardCleanup = cleanup;
    fileToRemove.store(nullptr);
    struct sigaction action {};
    action.sa_mask = endingSet;
    // A terminal restored from a handler in the background must not stop
    // the process, nor may a stop come between cleaning up and the end.
    sigaddset(&action.sa_mask, SIGTTOU);
    sigaddset(&action.sa_mask, SIGTSTP);
    action.sa_handler = EndBySignal;
    for (int signal = 1; signal < NSIG; ++signal) {
        guarded[signal] = 0;
        if (sigismember(&endingSet, signal) != 1) continue;
        if (sigaction(signal, nullptr, &earlierActions[signal]) != 0) continue;
        // A signal that the process ignores (the hang-up under nohup, a
        // file-size limit) stays ignored.
        if (earlierActions[signal].sa_handler == SIG_IGN) continue;
        if (sigaction(signal, &action, nullptr) == 0) guarded[signal] = 1;
    }
}

EndingSignalGuard::~EndingSignalGuard() {
    Hold();  // none may meet a handler half taken back
    fileToRemove.store(nullptr);
    for (int signal = 1; signal < NSIG; ++signal) {
        if (guarded[signal] == 0) continue;
        sigaction(signal, &earlierActions[signal], nullptr);
        guarded[signal] = 0;
    }
    guardCleanup = nullptr;
    Release();  // a signal that waited meets its earlier action now
}

void EndingSignalGuard::RemoveOnSignal(const std::filesystem::path& file) {
    fileToRemove.store(nullptr);  // never half a name
    file_ = file.native();
    if (!file_.empty()) fileToRemove.store(file_.c_str());
}

void EndingSignalGuard::Hold() {
    if (held_) return;
    sigprocmask(SIG_BLOCK, &endingSet, &maskBeforeHold);
    held_ = true;
}

void EndingSignalGuard::Release() {
    if (!held_) return;
    held_ = false;
    sigprocmask(SIG_SETMASK, &maskBeforeHold, nullptr);
}
