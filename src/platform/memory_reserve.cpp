#include "platform/memory_reserve.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/system.h"

namespace {

// Enough for the exception, the unwinding and a message, where the heap has
// room for it at start-up.
constexpr std::size_t kHeapReserveBytes = 64 * 1024;

std::atomic<void*> heapReserve{nullptr};

void GiveBackReserve() {
    std::set_new_handler(nullptr);  // from now on a failure throws at once
    std::free(heapReserve.exchange(nullptr));
    // Where the address space ran out before the heap could even be made
    // (the run-time's emergency pool for exceptions is then missing too),
    // the block of the program's image lets it grow.
    ReleaseAddressSpaceReserve();
    throw std::bad_alloc();
}

}  // namespace

void KeepMemoryReserve() {
    if (heapReserve.load() == nullptr) heapReserve.store(std::malloc(kHeapReserveBytes));
    std::set_new_handler(GiveBackReserve);
}
