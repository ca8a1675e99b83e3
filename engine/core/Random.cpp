#include "engine/core/Random.hpp"

#include <random>

#include "engine/core/Context.hpp"

namespace engine {
namespace {
struct Generator {
    std::mt19937_64 g{0x5eed};
};
std::mt19937_64& generator() { return Context::current().get<Generator>().g; }
}  // namespace

void Random::seed(uint64_t s) { generator().seed(s); }

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(generator());
}

float Random::value() {
    // 24 random bits give every float in [0,1) with equal spacing, the same on every platform.
    return static_cast<float>(generator()() >> 40) / 16777216.0f;
}

float Random::range(float min, float max) { return min + (max - min) * value(); }

}  // namespace engine
