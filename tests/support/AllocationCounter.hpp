#pragma once
#include <cstddef>

namespace test {

// Counts every global operator new made while counting is on, in this test binary.
class AllocationCounter {
public:
    // False where the allocator cannot be counted (under AddressSanitizer).
    static bool available();
    static void start();
    // Stops counting and returns the allocations since start().
    static std::size_t stop();
};

}  // namespace test
