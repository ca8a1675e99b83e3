/*
 * Works out what an image shows and how large it is. A sprite path and an in-memory picture
 * replace each other through the setters, and a non-empty stateSprite overrides both. Whichever is
 * shown gives nativePixels, which rectSize falls back on and spriteQuad takes its aspect from.
 */
#include "engine/ui/Image.hpp"

#include <algorithm>

#include "engine/render/SpriteInfo.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {

void Image::reflect(Reflect<Image>& r) {
    r.field("sprite", &Image::sprite).field("color", &Image::color).field("size", &Image::size);
    r.field("pivot", &Image::pivot).field("preserveAspect", &Image::preserveAspect);
    r.field("raycastTarget", &Image::raycastTarget).field("slice", &Image::slice);
}

void Image::setSprite(const std::string& resourcePath) {
    _picture.reset();
    _source = {};
    Graphic::setSprite(resourcePath);
}

void Image::setPicture(std::shared_ptr<const PictureSprite> picture, PixelRect source) {
    sprite.clear();
    _source = {};
    _picture.reset();
    if (!picture) return;
    const Picture& p = picture->picture;
    // Clips by corners: x -10 with width 30 on a 100-wide picture leaves 0 to 20. An empty result
    // leaves neither picture nor sprite.
    const int x0 = std::clamp(source.x, 0, p.width), y0 = std::clamp(source.y, 0, p.height);
    const int x1 = std::clamp(source.x + source.width, x0, p.width);
    const int y1 = std::clamp(source.y + source.height, y0, p.height);
    if (x1 <= x0 || y1 <= y0) return;
    _source = {x0, y0, x1 - x0, y1 - y0};
    _picture = std::move(picture);
}

Vec2 Image::nativePixels() const {
    if (_picture && stateSprite.empty())
        return {static_cast<float>(_source.width) / _picture->scale,
                static_cast<float>(_source.height) / _picture->scale};
    return SpriteInfo::pixelSize(displayedSprite());
}

Vec2 Image::rectSize() const {
    // One non-zero side is enough: (5, 0) is returned as it stands, not completed from the native
    // size.
    if (size.x != 0 || size.y != 0) return size;
    return nativePixels() * (1.0f / SpriteInfo::pixelsPerUnit());
}

Quad Image::worldQuad() const {
    return Quad::place(*gameObject(), rectSize(), pivot);
}

Quad Image::spriteQuad() const {
    Quad q = worldQuad();
    if (!preserveAspect) return q;
    const Vec2 native = nativePixels();
    if (native.x <= 0 || native.y <= 0 || q.size.x <= 0 || q.size.y <= 0) return q;
    const float spriteAspect = native.x / native.y;
    // Only the side in excess shrinks: a square sprite in a 4 by 2 box gets 2 by 2.
    if (q.size.x / q.size.y > spriteAspect)
        q.size.x = q.size.y * spriteAspect;
    else
        q.size.y = q.size.x / spriteAspect;
    return q;
}

}  // namespace engine
