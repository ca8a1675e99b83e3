#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// A decoded picture: 8-bit RGBA rows, top row first, no padding.
struct Picture {
    static constexpr int kMaxSide = 4096;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct PictureResult {
    std::optional<Picture> picture;
    std::string error;  // set when picture is empty
};

}  // namespace engine
