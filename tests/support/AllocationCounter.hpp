#pragma once
#include <cstddef>

namespace test {

// Counts every global operator new made while counting is on, in this test binary, and apart
// every malloc, calloc and realloc: the libraries' (SDL's, FreeType's) as well as ours.
class AllocationCounter {
public:
    // False where the allocator cannot be counted (under AddressSanitizer).
    static bool available();
    static void start();
    // Stops counting and returns the allocations since start().
    static std::size_t stop();
    // The mallocs, callocs and reallocs between the last start() and stop(), from anywhere.
    static std::size_t mallocs();
};

}  // namespace test
