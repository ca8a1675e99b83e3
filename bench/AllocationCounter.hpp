#pragma once
#include <cstddef>

namespace bench {

// Counts every global operator new while enabled, so a benchmark can show a frame allocates nothing.
struct AllocationCounter {
    static void start();
    static std::size_t stop();
};

}  // namespace bench
