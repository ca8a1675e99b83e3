#pragma once
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/PictureSprite.hpp"

namespace engine {

class Text;

// One thing to draw, already in screen pixels (origin top-left, y down).
struct DrawItem {
    enum class Kind : unsigned char { Sprite, Text, Label };
    Kind kind = Kind::Sprite;
    bool flipX = false;
    bool flipY = false;
    bool bleed = false;  // may draw outside the viewport, into the bars
    bool bleedSideways = false;  // may draw into the bars left and right of the viewport only
    Vec2 center;      // sprite: the quad's centre; text: the box centre, or the anchor without a box
    Vec2 size;        // sprite: the quad; text: the box ((0, 0): none)
    float angle = 0;  // degrees, clockwise on screen, about `center`
    Color color;
    const std::string* sprite = nullptr;  // Sprite: resource path
    const PictureSprite* picture = nullptr;  // Sprite: pixels in memory instead of a path
    PixelRect source;                        // of `picture`
    const Text* text = nullptr;           // Text, Label: string, font, alignment, outline and shadow colours
    float fontPixels = 0;
    float outlinePixels = 0;
    Vec2 shadowPixels;  // offset on screen
    // Sprite, nine-slice: the borders as fractions of the picture and as screen pixels
    // ((0, 0): a plain stretch).
    Vec2 sliceFraction;
    Vec2 slicePixels;
};

// A frame's picture: the viewport with its background, the bars around it, and the items in
// draw order (world, then GUI). Pointers inside stay valid until the scene next changes.
struct DrawList {
    int screenWidth = 0;
    int screenHeight = 0;
    Rect viewport;            // screen pixels, centre and size
    float pixelsPerUnit = 1;  // screen pixels per world unit
    Color background{0.19f, 0.30f, 0.47f, 1};
    Color bars{0.10f, 0.11f, 0.13f, 1};
    Color barsBelow{0.10f, 0.11f, 0.13f, 1};  // the bar under a letterboxed picture
    std::vector<DrawItem> items;
};

}  // namespace engine
