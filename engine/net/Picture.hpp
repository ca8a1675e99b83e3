#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.hpp"

namespace engine {

// A decoded picture: 8-bit RGBA rows, top row first, no padding.
struct Picture {
    static constexpr int kMaxSide = 4096;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// A decoded picture, or why there is none.
using PictureResult = Result<Picture>;

}  // namespace engine
