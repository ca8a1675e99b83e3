#include "game/ui/ScreenFill.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/SpriteInfo.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/ui/Image.hpp"

namespace game {

void ScreenFill::fit() {
    auto* image = gameObject()->getComponent<engine::Image>();
    if (!image) return;
    const engine::Vec2 scale = gameObject()->lossyScale();
    if (scale.x == 0 || scale.y == 0) return;
    // A little past the edges, so rounding never shows a seam.
    engine::Vec2 want{engine::View::visibleWidth() + 4, engine::View::visibleHeight() + 4};
    // A plain fill (a dim, a fade, a flash) covers the bars beside or below the picture too;
    // a cropped picture stays inside it.
    image->bleed = !cover;
    if (const float ppu = engine::View::pixelsPerUnit(); !cover && ppu > 0) {
        const engine::Rect picture = engine::View::viewport();
        const auto w = static_cast<float>(engine::View::screenWidth());
        const auto h = static_cast<float>(engine::View::screenHeight());
        want.x = std::max(want.x, 2 * std::max(picture.center.x, w - picture.center.x) / ppu + 4);
        want.y = std::max(want.y, 2 * std::max(picture.center.y, h - picture.center.y) / ppu + 4);
    }
    if (cover) {
        const engine::Vec2 native = engine::SpriteInfo::nativeSize(image->sprite);
        if (native.x > 0 && native.y > 0) {
            const float k = std::max(want.x / native.x, want.y / native.y);
            want = {native.x * k, native.y * k};
        }
    }
    image->size = {want.x / std::fabs(scale.x), want.y / std::fabs(scale.y)};
    image->pivot = {0.5f, 0.5f};
    const engine::Vec3 p = gameObject()->position();
    if (p.x != 0 || p.y != 0) gameObject()->setPosition({0, 0, p.z});
}

}  // namespace game
