/*
 * Builds a frame's draw list in two passes. World graphics and particles become screen-pixel items
 * in _world, keyed by layer, order and sequence; they are sorted, moved by the camera's position
 * and copied out. GUI graphics arrive already ordered from GuiOrder and are appended behind them,
 * unsorted and unmoved, so they draw on top. Both passes share addGraphic, which skips whatever
 * would not show.
 */
#include "engine/render/RenderCollector.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.hpp"
#include "engine/render/SpriteInfo.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/GuiPointer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextLabel.hpp"

#if __has_include("engine/anim/ParticleEmitter.hpp")
#include "engine/anim/ParticleEmitter.hpp"
#define FW_HAS_PARTICLES 1
#endif

namespace engine {
namespace {
Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The angle changes sign because a Quad turns counter-clockwise and a DrawItem clockwise: 30
// degrees in the world is -30 here. Colour and source are left for the caller to fill in.
DrawItem toScreen(const Quad& q) {
    const float ppu = View::pixelsPerUnit();
    DrawItem d;
    d.center = View::worldToScreen(q.center);
    d.size = q.size * ppu;
    d.angle = -q.rotation;
    d.flipX = q.flipX;
    d.flipY = q.flipY;
    return d;
}

Rect screenRect() {
    const float w = static_cast<float>(View::screenWidth()), h = static_cast<float>(View::screenHeight());
    return Rect{{w / 2, h / 2}, {w, h}};
}

// The viewport's rows across the whole window.
Rect rowsOf(const Rect& viewport) {
    const float w = static_cast<float>(View::screenWidth());
    return Rect{{w / 2, viewport.center.y}, {w, viewport.size.y}};
}

// Nothing of it reaches the viewport (a generous circle test; rotation-proof).
bool offscreen(const DrawItem& d, const Rect& viewport) {
    // Half the diagonal reaches every corner at any angle. A 30 by 40 item has r = 25, so with the
    // left edge at 0 it is dropped at x = -26 and kept at x = -25.
    const float r = 0.5f * std::sqrt(d.size.x * d.size.x + d.size.y * d.size.y);
    return d.center.x + r < viewport.left() || d.center.x - r > viewport.right() ||
           d.center.y + r < viewport.bottom() || d.center.y - r > viewport.top();
}
}  // namespace

// Appends one item at most, and nothing when the graphic is empty, fully transparent or out of
// view; collect relies on that to tell whether there is anything to sort. The scale and its fixed
// point carry the pressed-button shrink, and world graphics pass 1.
void RenderCollector::addGraphic(const Graphic& g, float scale, Vec2 about,
                                 std::vector<DrawItem>& out) const {
    const Rect viewport = View::viewport();
    if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(&g)) {
        if (sprite->sprite.empty() || sprite->color.a <= 0) return;
        DrawItem d = toScreen(sprite->worldQuad().scaledAbout(about, scale));
        const bool world = g.gameObject()->space() == Space::World;
        // Only world sprites may leave the viewport. Full bleed wins over sideways, so at most one
        // flag is set, and the cull below tests against the same area the item may draw in.
        const bool bleed = sprite->bleed && world;
        const bool sideways = !bleed && sprite->bleedSideways && world;
        if (offscreen(d, bleed ? screenRect() : sideways ? rowsOf(viewport) : viewport)) return;
        d.bleed = bleed;
        d.bleedSideways = sideways;
        d.sprite = &sprite->sprite;
        d.color = sprite->color;
        out.push_back(d);
    } else if (const auto* image = dynamic_cast<const Image*>(&g)) {
        // The alphas multiply too, so 0.5 and 0.5 give 0.25, and a zero in either one hides the
        // image.
        const Color color = multiply(image->color, image->stateTint);
        if (!image->showsSomething() || color.a <= 0) return;
        const Quad quad = image->spriteQuad();
        DrawItem d = toScreen(quad.scaledAbout(about, scale));
        if (offscreen(d, image->bleed ? screenRect() : viewport)) return;
        d.bleed = image->bleed;
        // A state sprite takes precedence over an in-memory picture. Nine-slice borders are worked
        // out only for sprites drawn by path.
        if (image->picture() && image->stateSprite.empty()) {
            d.picture = image->picture();
            d.source = image->pictureSource();
        } else {
            d.sprite = &image->displayedSprite();
            if ((image->slice.x > 0 || image->slice.y > 0) && quad.size.x > 0 && quad.size.y > 0) {
                const Vec2 native = SpriteInfo::nativeSize(image->displayedSprite());
                const Vec2 rect = image->rectSize();
                if (native.x > 0 && native.y > 0 && rect.x != 0 && rect.y != 0) {
                    // The checks above keep zeros out of these divisions. A border of 12 on a
                    // native width of 48 is the fraction 0.25; if a rect 100 wide is drawn 200
                    // pixels wide, that border takes 24 pixels.
                    d.sliceFraction = {image->slice.x / native.x, image->slice.y / native.y};
                    // Borders follow the object's scale, not the image's stretch.
                    d.slicePixels = {image->slice.x * d.size.x / std::fabs(rect.x),
                                     image->slice.y * d.size.y / std::fabs(rect.y)};
                }
            }
        }
        d.color = color;
        out.push_back(d);
    } else if (const auto* text = dynamic_cast<const Text*>(&g)) {
        if (text->string().empty() || text->color.a <= 0) return;
        const float ppu = View::pixelsPerUnit();
        const Vec2 objectScale = text->gameObject()->lossyScale();
        // Screen pixels per text unit, from the vertical scale alone so that uneven scaling cannot
        // distort the font size. With object scale 0.5, button scale 0.9 and 2 pixels per unit, k
        // is 0.9 and a font size of 40 becomes 36 pixels.
        const float k = std::abs(objectScale.y) * scale * ppu;
        DrawItem d = toScreen(text->worldQuad().scaledAbout(about, scale));
        d.kind = dynamic_cast<const TextLabel*>(text) ? DrawItem::Kind::Label : DrawItem::Kind::Text;
        d.text = text;
        d.color = text->color;
        d.fontPixels = text->fontSize * k;
        d.outlinePixels = text->outlineWidth * k;
        // The signed x scale lets a mirrored object mirror its shadow sideways. Vertically k has
        // dropped the sign, and the minus turns world up into screen up.
        d.shadowPixels = {text->shadowOffset.x * objectScale.x * scale * ppu, -text->shadowOffset.y * k};
        if (d.fontPixels < 1) return;
        out.push_back(d);
    }
}

// Room for the busiest screen (a shop page, a burst of particles) from the start, so that
// the first busy frame does not grow the lists either.
RenderCollector::RenderCollector() {
    _world.reserve(512);
    _gui.reserve(512);
    _scratch.reserve(16);
}

// Without an active camera the colours already in `out` stay and the world is not shifted.
void RenderCollector::collect(const Scene& scene, DrawList& out) {
    if (out.items.capacity() < 1024) out.items.reserve(1024);
    out.screenWidth = View::screenWidth();
    out.screenHeight = View::screenHeight();
    out.viewport = View::viewport();
    out.pixelsPerUnit = View::pixelsPerUnit();
    out.items.clear();
    _world.clear();

    bool haveBackground = false;
    Vec2 cameraOffset;
    uint32_t sequence = 0;
    for (const Component* c : scene.components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (!haveBackground)
            if (const auto* camera = dynamic_cast<const Camera*>(c)) {
                out.background = camera->backgroundColor;
                out.bars = camera->barsColor;
                out.barsBelow = camera->belowColor;
                // The first camera is the world's: moving its object (a shake) moves the view.
                const Vec3 p = camera->gameObject()->position();
                cameraOffset = {p.x, p.y};
                haveBackground = true;
            }
        if (addEmitter(*c, sequence)) continue;
        const auto* g = dynamic_cast<const Graphic*>(c);
        if (!g || g->gameObject()->space() != Space::World) continue;
        // One reused buffer serves every graphic; it holds one item or none, so front() below is
        // the whole result.
        _scratch.clear();
        addGraphic(*g, 1, {}, _scratch);
        if (_scratch.empty()) continue;
        // World graphics other than sprites have no sorting fields, so they take the default layer
        // at order 0 and mix with its sprites by creation.
        int layer = SortingLayer().index(), order = 0;
        if (const auto* sprite = dynamic_cast<const SpriteRenderer*>(g)) {
            layer = sprite->sortingLayer.index();
            order = sprite->sortingOrder;
        }
        _world.push_back(Keyed{layer, order, sequence++, _scratch.front()});
    }
    // Sequence numbers are unique within a frame, so ties are settled and the unstable sort still
    // gives a fixed order. Layer outranks order: layer 1, order 5 draws before layer 2, order -10.
    std::sort(_world.begin(), _world.end(), [](const Keyed& a, const Keyed& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        return a.sequence < b.sequence;
    });
    // The world moves against the camera, with y flipped for the screen: a camera at (10, 5) and 2
    // pixels per unit shift items by (-20, 10).
    const Vec2 shift{-cameraOffset.x * out.pixelsPerUnit, cameraOffset.y * out.pixelsPerUnit};
    for (const auto& k : _world) {
        out.items.push_back(k.item);
        out.items.back().center = out.items.back().center + shift;
    }

    GuiOrder::collect(scene, _gui, GuiPointer::pressedButton());
    for (const auto& e : _gui)
        addGraphic(*e.graphic, e.scale, e.scaleAbout, out.items);
}

#ifdef FW_HAS_PARTICLES
namespace {
// Picks the layer at compile time by the type of the emitter's field: a SortingLayer, a name to
// look up, or the default layer when neither fits. It must stay a template, so that the branches
// that do not fit are never instantiated.
template <class E>
int emitterLayer(const E& e) {
    if constexpr (requires { e.sortingLayer.index(); })
        return e.sortingLayer.index();
    else if constexpr (requires { SortingLayer::named(e.sortingLayer); })
        return SortingLayer::named(e.sortingLayer).index();
    else
        return SortingLayer().index();
}
template <class E>
int emitterOrder(const E& e) {
    if constexpr (requires { static_cast<int>(e.sortingOrder); })
        return static_cast<int>(e.sortingOrder);
    else
        return 0;
}
}  // namespace

// Returns true for any emitter, even one that draws nothing, so that collect does not go on to
// treat it as a graphic. Each visible particle takes its own sequence number, which keeps them
// together between neighbours of equal layer and order.
bool RenderCollector::addEmitter(const Component& c, uint32_t& sequence) {
    const auto* emitter = dynamic_cast<const ParticleEmitter*>(&c);
    if (!emitter) return false;
    if (emitter->sprite.empty() || emitter->gameObject()->space() != Space::World) return true;
    const float ppu = View::pixelsPerUnit();
    const Rect viewport = View::viewport();
    const Vec2 native = SpriteInfo::pixelSize(emitter->sprite);
    // A particle's size is its width, and the height follows the sprite: 32 by 16 pixels give 0.5,
    // so size 20 draws 20 by 10. An unreadable sprite has size (0, 0) and falls back to a square.
    const float aspect = native.x > 0 && native.y > 0 ? native.y / native.x : 1.0f;
    const int layer = emitterLayer(*emitter), order = emitterOrder(*emitter);
    for (const auto& p : emitter->particles()) {
        if (!p.alive || p.color.a <= 0 || p.size <= 0) continue;
        DrawItem d;
        d.center = View::worldToScreen(p.position);
        d.size = Vec2{p.size, p.size * aspect} * ppu;
        d.angle = -p.rotation;
        d.color = p.color;
        d.sprite = &emitter->sprite;
        if (offscreen(d, viewport)) continue;
        _world.push_back(Keyed{layer, order, sequence++, d});
    }
    return true;
}
#else
// HOOK: particle emitters (engine/anim/ParticleEmitter.hpp) are drawn here once that header exists.
bool RenderCollector::addEmitter(const Component&, uint32_t&) {
    return false;
}
#endif

}  // namespace engine
