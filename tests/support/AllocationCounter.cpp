#include "support/AllocationCounter.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Only the thread that started counting is counted: the game's writer threads (analytics, the
// game service's record) may allocate at any moment, and a frame's own work is what is asked.
thread_local bool counting = false;
std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> mallocCount{0};
}  // namespace

// AddressSanitizer brings its own operator new; replacing it there only confuses its checks.
#ifndef __SANITIZE_ADDRESS__
void* operator new(std::size_t n) {
    if (counting) {
        allocations.fetch_add(1, std::memory_order_relaxed);
        static const bool trap = std::getenv("FW_ALLOCATION_TRAP") != nullptr;  // to find the caller in a debugger
        if (trap) __builtin_trap();
    }
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

// glibc's own allocator under the C entry points, which the program's definitions stand in for
// in every library it loads; free stays glibc's.
extern "C" {
void* __libc_malloc(std::size_t n);
void* __libc_calloc(std::size_t count, std::size_t n);
void* __libc_realloc(void* p, std::size_t n);
void* malloc(std::size_t n) noexcept {
    if (counting) mallocCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) noexcept {
    if (counting) mallocCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, n);
}
void* realloc(void* p, std::size_t n) noexcept {
    if (counting) mallocCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(p, n);
}
}
#endif

namespace test {
bool AllocationCounter::available() {
#ifdef __SANITIZE_ADDRESS__
    return false;
#else
    return true;
#endif
}
void AllocationCounter::start() {
    allocations = 0;
    mallocCount = 0;
    counting = true;
}
std::size_t AllocationCounter::stop() {
    counting = false;
    return allocations.load();
}
std::size_t AllocationCounter::mallocs() {
    return mallocCount.load();
}
}  // namespace test
