#pragma once
#include <cstdint>

namespace engine {

// The one shared uniform generator; seeded from the command line so headless runs repeat.
class Random {
public:
    static void seed(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int range(int minInclusive, int maxExclusive);
    // Float in [min, max].
    static float range(float min, float max);
    // Float in [0, 1).
    static float value();
};

}  // namespace engine
