// Linked into a copy of the calculator for the tests: every allocation of
// more than 4 MiB fails, as on a machine whose memory is short. So the
// handling of a lack of memory runs in every build, also under the
// sanitizers, whose own allocator would end the process instead.
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kLargestBlock = std::size_t{4} << 20;

}  // namespace

void* operator new(std::size_t size) {
    if (size > kLargestBlock) throw std::bad_alloc();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
