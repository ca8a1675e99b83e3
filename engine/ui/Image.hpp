#pragma once
#include <memory>
#include <string>

#include "engine/render/Graphic.hpp"
#include "engine/render/PictureSprite.hpp"
#include "engine/render/Quad.hpp"
#include "engine/scene/Reflect.hpp"

namespace engine {

// A GUI picture: a sprite drawn over a rectangle of `size` world units ((0, 0): the sprite's
// native size), optionally keeping the sprite's aspect inside it. A raycast target takes
// presses, so it blocks what lies beneath it even when fully transparent. Instead of a sprite
// it can show a rectangle of a picture in memory (setPicture); a sprite set later replaces it.
class Image : public Graphic {
public:
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};  // fractions, x from the left edge, y from the top edge
    bool preserveAspect = false;
    bool raycastTarget = true;
    // Draws over the bars around the picture too (a dim or a fade that covers the whole window).
    bool bleed = false;
    // Nine-slice borders in the sprite's own world units (x: left and right, y: top and
    // bottom): the corners keep their size and only the edges and middle stretch, so a panel
    // or pill can take any size without its rim getting fat or thin. (0, 0): plain stretch.
    Vec2 slice;

    // Set by a Button on its target image: its state's tint and, when not empty, sprite.
    Color stateTint{1, 1, 1, 1};
    std::string stateSprite;

    static void reflect(Reflect<Image>& r);

    void setSprite(const std::string& resourcePath) override;
    // Shows `source` of the picture (clipped to it); its native size is that rectangle's.
    void setPicture(std::shared_ptr<const PictureSprite> picture, PixelRect source);
    const PictureSprite* picture() const { return _picture.get(); }
    const PixelRect& pictureSource() const { return _source; }
    // Something to draw: a picture, or a sprite by path.
    bool showsSomething() const { return _picture || !displayedSprite().empty(); }

    const std::string& displayedSprite() const { return stateSprite.empty() ? sprite : stateSprite; }
    Vec2 rectSize() const;
    // The rectangle the image covers (and takes presses on).
    Quad worldQuad() const;
    // Where the sprite is drawn: the rectangle, or the largest part of it with the sprite's aspect.
    Quad spriteQuad() const;

private:
    Vec2 nativePixels() const;

    std::shared_ptr<const PictureSprite> _picture;
    PixelRect _source;
};

}  // namespace engine
