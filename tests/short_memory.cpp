// Linked into copies of the programs for the tests: every allocation of
// more than 4 MiB fails, as on a machine whose memory is short. So the
// handling of a lack of memory runs in every build, also under the
// sanitizers, whose own allocator would end the process instead.
//
// Built with QUARVENIK_REFUSE_FIRST_ONLY (the copy of quarvenik-ganglinie),
// only the first such allocation fails, as when one worker of a long run
// meets the end of the memory while the others could go on; with
// QUARVENIK_TEST_SIGNAL set to a signal's number in the environment, that
// signal is raised just before the refusal: a signal during a run that
// short memory ends.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kLargestBlock = std::size_t{4} << 20;
#if QUARVENIK_REFUSE_FIRST_ONLY
std::atomic<bool> refused{false};
#endif

bool Refuse(std::size_t size) {
    if (size <= kLargestBlock) return false;
#if QUARVENIK_REFUSE_FIRST_ONLY
    if (refused.exchange(true)) return false;
    if (const char* signal = std::getenv("QUARVENIK_TEST_SIGNAL")) std::raise(std::atoi(signal));
#endif
    return true;
}

}  // namespace

void* operator new(std::size_t size) {
    if (Refuse(size)) throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
