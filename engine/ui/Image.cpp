#include "engine/ui/Image.hpp"

#include "engine/render/SpriteInfo.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {

void Image::reflect(Reflect<Image>& r) {
    r.field("sprite", &Image::sprite).field("color", &Image::color).field("size", &Image::size);
    r.field("pivot", &Image::pivot).field("preserveAspect", &Image::preserveAspect);
    r.field("raycastTarget", &Image::raycastTarget).field("slice", &Image::slice);
}

Vec2 Image::rectSize() const {
    if (size.x != 0 || size.y != 0) return size;
    return SpriteInfo::nativeSize(displayedSprite());
}

Quad Image::worldQuad() const {
    return Quad::place(*gameObject(), rectSize(), pivot);
}

Quad Image::spriteQuad() const {
    Quad q = worldQuad();
    if (!preserveAspect) return q;
    const Vec2 native = SpriteInfo::pixelSize(displayedSprite());
    if (native.x <= 0 || native.y <= 0 || q.size.x <= 0 || q.size.y <= 0) return q;
    const float spriteAspect = native.x / native.y;
    if (q.size.x / q.size.y > spriteAspect)
        q.size.x = q.size.y * spriteAspect;
    else
        q.size.y = q.size.x / spriteAspect;
    return q;
}

}  // namespace engine
