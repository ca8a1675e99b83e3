#pragma once
#include <cstdint>
#include <memory>

#include "engine/net/Picture.hpp"

namespace engine {

// A rectangle of pixels in a picture, from its top-left corner.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
};

// Decoded pixels drawn as a sprite, for pictures that come from memory rather than an asset
// file (a downloaded thumbnail). Never changed once made; `id` differs for every picture made
// in a run, so a renderer can keep its texture by it. `scale` is the art scale its pixels were
// made at (a thumbnail shrunk ahead to the size it is drawn): the renderer shrinks it only by
// what is left, and its native size is its pixels divided by it.
struct PictureSprite {
    uint64_t id = 0;
    Picture picture;
    float scale = 1;

    static std::shared_ptr<const PictureSprite> make(Picture picture, float scale = 1);
};

}  // namespace engine
