/*
 * Works out the world rectangle a sprite covers from its size, pivot and object transform, and
 * lists the fields templates can set.
 */
#include "engine/render/SpriteRenderer.hpp"

#include "engine/render/SpriteInfo.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {

void SpriteRenderer::reflect(Reflect<SpriteRenderer>& r) {
    r.field("sprite", &SpriteRenderer::sprite).field("color", &SpriteRenderer::color);
    r.field("flipX", &SpriteRenderer::flipX).field("flipY", &SpriteRenderer::flipY);
    r.field("sortingLayer", &SpriteRenderer::sortingLayer)
        .field("sortingOrder", &SpriteRenderer::sortingOrder);
    r.field("size", &SpriteRenderer::size).field("pivot", &SpriteRenderer::pivot);
    r.field("bleed", &SpriteRenderer::bleed);
    r.field("bleedSideways", &SpriteRenderer::bleedSideways);
}

Vec2 SpriteRenderer::drawSize() const {
    // One non-zero axis is enough to override the native size, so (100, 0) stays zero units tall.
    if (size.x != 0 || size.y != 0) return size;
    return SpriteInfo::nativeSize(sprite);
}

Quad SpriteRenderer::worldQuad() const {
    Quad q = Quad::place(*gameObject(), drawSize(), pivot);
    // The sprite's flip and one from a negative object scale cancel out.
    q.flipX = q.flipX != flipX;
    q.flipY = q.flipY != flipY;
    return q;
}

}  // namespace engine
