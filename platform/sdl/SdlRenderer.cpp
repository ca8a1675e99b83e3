#include "platform/sdl/SdlRenderer.hpp"

#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>

#include "engine/render/SpriteInfo.hpp"
#include "engine/ui/Text.hpp"
#include "platform/sdl/PngFile.hpp"

namespace platform {
namespace {
Uint8 to255(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
SDL_Color toSdl(engine::Color c) {
    return SDL_Color{to255(c.r), to255(c.g), to255(c.b), to255(c.a)};
}

void tint(SDL_Texture* t, engine::Color c) {
    SDL_SetTextureColorMod(t, to255(c.r), to255(c.g), to255(c.b));
    SDL_SetTextureAlphaMod(t, to255(c.a));
}

// Copies a texture into `dst`, turned by `angle` about the screen point `pivot`.
void copy(SDL_Renderer* r, SDL_Texture* t, const SDL_FRect& dst, float angle, engine::Vec2 pivot,
          SDL_RendererFlip flip = SDL_FLIP_NONE) {
    if (angle == 0) {
        // Whole pixels: crisper, and the software renderer (which has no sub-pixel placement)
        // then draws exactly what the window does.
        const float left = std::round(dst.x), top = std::round(dst.y);
        const SDL_FRect snapped{left, top, std::round(dst.x + dst.w) - left, std::round(dst.y + dst.h) - top};
        if (flip == SDL_FLIP_NONE)
            SDL_RenderCopyF(r, t, nullptr, &snapped);
        else
            SDL_RenderCopyExF(r, t, nullptr, &snapped, 0, nullptr, flip);
        return;
    }
    const SDL_FPoint center{pivot.x - dst.x, pivot.y - dst.y};
    SDL_RenderCopyExF(r, t, nullptr, &dst, angle, &center, flip);
}

// Decodes one UTF-8 sequence at s[i], advancing i; malformed bytes read as U+FFFD.
uint32_t nextCodepoint(const std::string& s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i++);
    if (b < 0x80) return b;
    int extra = b >= 0xf0 ? 3 : b >= 0xe0 ? 2 : b >= 0xc0 ? 1 : -1;
    if (extra < 0) return 0xfffd;
    uint32_t cp = b & (0x3fu >> extra);
    while (extra-- > 0) {
        if (i >= s.size() || (byte(i) & 0xc0) != 0x80) return 0xfffd;
        cp = (cp << 6) | (byte(i++) & 0x3fu);
    }
    return cp;
}

float lineStart(const engine::DrawItem& item, engine::TextAlignment alignment, float width) {
    const float boxLeft = item.center.x - item.size.x * 0.5f, boxRight = item.center.x + item.size.x * 0.5f;
    switch (alignment) {
        case engine::TextAlignment::Left:
            return boxLeft;
        case engine::TextAlignment::Right:
            return boxRight - width;
        case engine::TextAlignment::Center:
            break;
    }
    return item.center.x - width * 0.5f;
}
}  // namespace

SdlRenderer::TtfLibrary::TtfLibrary() {
    TTF_Init();
}
SdlRenderer::TtfLibrary::~TtfLibrary() {
    TTF_Quit();
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : _renderer(renderer), _textures(renderer), _texts(renderer, _fonts) {
    SDL_RendererInfo info{};
    _software = SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) == "software";
    _vertices.reserve(4096);
    _indices.reserve(6144);
    _lineWidths.reserve(32);
}

SdlRenderer::~SdlRenderer() = default;

void SdlRenderer::draw(const engine::DrawList& list) {
    ++_frame;
    _textures.setScale(list.pixelsPerUnit / engine::SpriteInfo::pixelsPerUnit());
    SDL_RenderSetClipRect(_renderer, nullptr);
    const SDL_Color bars = toSdl(list.bars);
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, bars.r, bars.g, bars.b, 255);
    SDL_RenderClear(_renderer);
    const SDL_Rect viewport{static_cast<int>(std::lround(list.viewport.left())),
                            static_cast<int>(std::lround(list.viewport.bottom())),
                            static_cast<int>(std::lround(list.viewport.size.x)),
                            static_cast<int>(std::lround(list.viewport.size.y))};
    const int below = viewport.y + viewport.h;
    if (below < list.screenHeight) {
        const SDL_Color under = toSdl(list.barsBelow);
        const SDL_Rect rect{0, below, list.screenWidth, list.screenHeight - below};
        SDL_SetRenderDrawColor(_renderer, under.r, under.g, under.b, 255);
        SDL_RenderFillRect(_renderer, &rect);
    }
    const SDL_Color background = toSdl(list.background);
    SDL_SetRenderDrawColor(_renderer, background.r, background.g, background.b, 255);
    SDL_RenderFillRect(_renderer, &viewport);
    SDL_RenderSetClipRect(_renderer, &viewport);
    // Whatever lies under an opaque picture that fills the viewport is never seen: start there
    // (a launch or full-screen overlay then needs no art of the screen beneath it).
    std::size_t first = 0;
    for (std::size_t i = list.items.size(); i-- > 0;) {
        const engine::DrawItem& item = list.items[i];
        if (item.kind != engine::DrawItem::Kind::Sprite || item.angle != 0 || item.color.a < 1) continue;
        const float left = item.center.x - item.size.x * 0.5f, top = item.center.y - item.size.y * 0.5f;
        if (left > static_cast<float>(viewport.x) + 0.5f || top > static_cast<float>(viewport.y) + 0.5f ||
            left + item.size.x < static_cast<float>(viewport.x + viewport.w) - 0.5f ||
            top + item.size.y < static_cast<float>(viewport.y + viewport.h) - 0.5f)
            continue;
        const auto& sprite = item.picture ? _textures.picture(*item.picture, item.source, _frame)
                                          : _textures.get(*item.sprite, _frame);
        if (sprite.texture && sprite.opaque) {
            first = i;
            break;
        }
    }
    // Scenery that bleeds draws over the whole window (the bars too), so it is never skipped;
    // the clip changes only at a change.
    const SDL_Rect rows{0, viewport.y, list.screenWidth, viewport.h};
    enum class Clip { picture, pictureRows, window } clip = Clip::picture;
    for (std::size_t i = 0; i < list.items.size(); ++i) {
        const auto& item = list.items[i];
        if (i < first && !item.bleed && !item.bleedSideways) continue;
        const Clip wanted = item.bleed ? Clip::window : item.bleedSideways ? Clip::pictureRows : Clip::picture;
        if (wanted != clip) {
            clip = wanted;
            SDL_RenderSetClipRect(_renderer, clip == Clip::window        ? nullptr
                                             : clip == Clip::pictureRows ? &rows
                                                                         : &viewport);
        }
        switch (item.kind) {
            case engine::DrawItem::Kind::Sprite:
                drawSprite(item);
                break;
            case engine::DrawItem::Kind::Text:
                drawText(item);
                break;
            case engine::DrawItem::Kind::Label:
                drawLabel(item);
                break;
        }
    }
    SDL_RenderSetClipRect(_renderer, nullptr);
    if (_frame % 60 == 0) {
        _texts.forgetUnusedSince(_frame, 300);
        _textures.release(_frame);
        std::erase_if(_atlases, [&](const AtlasEntry& e) { return e.atlas->lastUsed + 600 < _frame; });
    }
}

void SdlRenderer::drawSprite(const engine::DrawItem& item) {
    auto& sprite =
        item.picture ? _textures.picture(*item.picture, item.source, _frame) : _textures.get(*item.sprite, _frame);
    SDL_Texture* t = sprite.texture.get();
    if (!t) return;
    tint(t, item.color);
    SDL_SetTextureBlendMode(t, sprite.opaque && item.color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const int flip = (item.flipX ? SDL_FLIP_HORIZONTAL : 0) | (item.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_FRect dst{item.center.x - item.size.x * 0.5f, item.center.y - item.size.y * 0.5f, item.size.x,
                  item.size.y};
    bool exact = false;
    if (item.angle == 0) {
        // Whole pixels; within a pixel of the texture's own size, exactly that size, copied
        // texel for texel (the cheap path on every renderer, and software and window agree).
        const float left = std::round(dst.x), top = std::round(dst.y);
        dst = {left, top, std::round(dst.x + dst.w) - left, std::round(dst.y + dst.h) - top};
        const auto w = static_cast<float>(sprite.width), h = static_cast<float>(sprite.height);
        exact = std::fabs(dst.w - w) <= 1 && std::fabs(dst.h - h) <= 1;
        if (exact) {
            dst.w = w;
            dst.h = h;
        }
    }
    if (sprite.uniform && item.angle == 0) {
        // One colour stretched is a filled rectangle: a blend of a colour, not a resampled copy.
        const auto channel = [](uint32_t c, int shift, float tint) {
            return static_cast<Uint8>(std::lround(static_cast<float>((c >> shift) & 0xff) * std::clamp(tint, 0.0f, 1.0f)));
        };
        const Uint8 a = channel(sprite.colour, 24, item.color.a);
        SDL_SetRenderDrawBlendMode(_renderer, a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(_renderer, channel(sprite.colour, 16, item.color.r),
                               channel(sprite.colour, 8, item.color.g), channel(sprite.colour, 0, item.color.b), a);
        SDL_RenderFillRectF(_renderer, &dst);
        return;
    }
    if (exact == sprite.linear) {
        sprite.linear = !exact;
        SDL_SetTextureScaleMode(t, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }
    if (!exact && item.angle == 0 && flip == 0 && (item.slicePixels.x > 0 || item.slicePixels.y > 0)) {
        drawSliced(t, sprite.width, sprite.height, dst, item);
        return;
    }
    if (item.angle == 0 && flip == 0)
        SDL_RenderCopyF(_renderer, t, nullptr, &dst);
    else
        copy(_renderer, t, dst, item.angle, item.center, static_cast<SDL_RendererFlip>(flip));
}

void SdlRenderer::drawSliced(SDL_Texture* t, int width, int height, const SDL_FRect& dst,
                             const engine::DrawItem& item) {
    // Source borders in texels, never more than half the picture.
    const int sx = std::clamp(static_cast<int>(std::lround(item.sliceFraction.x * static_cast<float>(width))), 0,
                              width / 2);
    const int sy = std::clamp(static_cast<int>(std::lround(item.sliceFraction.y * static_cast<float>(height))),
                              0, height / 2);
    // A rectangle too small for the borders shrinks them evenly, so round ends stay round.
    float fit = 1;
    if (item.slicePixels.x > dst.w * 0.5f) fit = std::min(fit, dst.w * 0.5f / item.slicePixels.x);
    if (item.slicePixels.y > dst.h * 0.5f) fit = std::min(fit, dst.h * 0.5f / item.slicePixels.y);
    const float dx = std::round(item.slicePixels.x * fit);
    const float dy = std::round(item.slicePixels.y * fit);
    // Spans of the three columns and rows, source and screen; where the borders meet (a pill)
    // the middle stretches the picture's centre line.
    const auto middle = [](int border, int size) {
        return size - 2 * border > 0 ? std::pair{border, size - border} : std::pair{size / 2, size / 2 + 1};
    };
    const auto [mx0, mx1] = middle(sx, width);
    const auto [my0, my1] = middle(sy, height);
    const int srcX[3][2] = {{0, sx}, {mx0, mx1}, {width - sx, width}};
    const int srcY[3][2] = {{0, sy}, {my0, my1}, {height - sy, height}};
    const float dstX[4] = {dst.x, dst.x + dx, dst.x + dst.w - dx, dst.x + dst.w};
    const float dstY[4] = {dst.y, dst.y + dy, dst.y + dst.h - dy, dst.y + dst.h};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const SDL_Rect src{srcX[col][0], srcY[row][0], srcX[col][1] - srcX[col][0], srcY[row][1] - srcY[row][0]};
            const SDL_FRect to{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
            if (src.w <= 0 || src.h <= 0 || to.w <= 0 || to.h <= 0) continue;
            SDL_RenderCopyF(_renderer, t, &src, &to);
        }
}

int SdlRenderer::fittedTextPixels(const engine::Text& text, int pixels, float outlineRatio, int wrap,
                                  int boxHeight) {
    uint64_t key = std::hash<std::string>{}(text.string()) ^ (std::hash<std::string>{}(text.font) << 1);
    for (const uint64_t v : {static_cast<uint64_t>(pixels), static_cast<uint64_t>(wrap),
                             static_cast<uint64_t>(boxHeight), static_cast<uint64_t>(text.alignment)})
        key = (key ^ v) * 0x100000001b3ull;
    if (auto it = _fits.find(key); it != _fits.end()) return it->second;
    int p = pixels;
    for (int attempt = 0; attempt < 16 && p > 1; ++attempt) {
        const int outline = static_cast<int>(std::lround(static_cast<float>(p) * outlineRatio));
        const auto* r = _texts.get({&text.string(), &text.font, p, outline, wrap, text.alignment}, _frame);
        TTF_Font* font = _fonts.get(text.font, p);
        if (!r || !font) break;
        if (r->height <= std::max(boxHeight, TTF_FontHeight(font)) + 1) break;
        p = std::max(1, static_cast<int>(static_cast<float>(p) * 0.92f));
    }
    if (_fits.size() > 4096) _fits.clear();  // texts that come and go (timers, names) never pile up
    _fits.emplace(key, p);
    return p;
}

void SdlRenderer::drawText(const engine::DrawItem& item) {
    const engine::Text& text = *item.text;
    int pixels = std::max(1, static_cast<int>(std::lround(item.fontPixels)));
    const float s = item.fontPixels / static_cast<float>(pixels);
    int outline = static_cast<int>(std::lround(item.outlinePixels / s));
    const int wrap = item.size.x > 0 ? static_cast<int>(std::lround(item.size.x / s)) : 0;
    if (wrap > 0 && item.size.y > 0) {
        // Too long for its box: a smaller size rather than lines spilling out of the plate.
        const int fitted = fittedTextPixels(text, pixels, static_cast<float>(outline) / static_cast<float>(pixels),
                                            wrap, static_cast<int>(std::lround(item.size.y / s)));
        if (fitted < pixels) {
            outline = static_cast<int>(std::lround(static_cast<float>(outline) * static_cast<float>(fitted) /
                                                   static_cast<float>(pixels)));
            pixels = fitted;
        }
    }
    const auto* r = _texts.get({&text.string(), &text.font, pixels, outline, wrap, text.alignment}, _frame);
    if (!r) return;
    const float w = static_cast<float>(r->width) * s, h = static_cast<float>(r->height) * s;
    const SDL_FRect fill{lineStart(item, text.alignment, w), item.center.y - h * 0.5f, w, h};
    const float o = static_cast<float>(r->outlinePixels) * s;
    const SDL_FRect grown{fill.x - o, fill.y - o, fill.w + 2 * o, fill.h + 2 * o};
    const float alpha = item.color.a;
    if (text.shadowColor.a > 0 && (item.shadowPixels.x != 0 || item.shadowPixels.y != 0)) {
        engine::Color c = text.shadowColor;
        c.a *= alpha;
        SDL_Texture* shape = r->outline ? r->outline.get() : r->fill.get();
        SDL_FRect at = r->outline ? grown : fill;
        at.x += item.shadowPixels.x;
        at.y += item.shadowPixels.y;
        tint(shape, c);
        copy(_renderer, shape, at, item.angle, item.center + item.shadowPixels);
    }
    if (r->outline) {
        engine::Color c = text.outlineColor;
        c.a *= alpha;
        tint(r->outline.get(), c);
        copy(_renderer, r->outline.get(), grown, item.angle, item.center);
    }
    tint(r->fill.get(), item.color);
    copy(_renderer, r->fill.get(), fill, item.angle, item.center);
}

GlyphAtlas* SdlRenderer::atlas(const std::string& font, int pixels, int outlinePixels) {
    for (auto& e : _atlases)
        if (e.pixels == pixels && e.outlinePixels == outlinePixels && e.font == font) return e.atlas.get();
    TTF_Font* f = _fonts.get(font, pixels);
    if (!f) return nullptr;
    _atlases.push_back(
        AtlasEntry{font, pixels, outlinePixels, std::make_unique<GlyphAtlas>(_renderer, f, outlinePixels)});
    return _atlases.back().atlas.get();
}

void SdlRenderer::drawLabel(const engine::DrawItem& item, bool fitted) {
    const engine::Text& text = *item.text;
    const std::string& str = text.string();
    const int pixels = std::max(1, static_cast<int>(std::lround(item.fontPixels)));
    const float s = item.fontPixels / static_cast<float>(pixels);
    const int outline = static_cast<int>(std::lround(item.outlinePixels / s));
    GlyphAtlas* a = atlas(text.font, pixels, outline);
    if (!a) return;
    a->lastUsed = _frame;

    // Line widths first, so each line can be aligned.
    _lineWidths.clear();
    {
        float width = 0;
        uint32_t previous = 0;
        for (std::size_t i = 0; i < str.size();) {
            const uint32_t cp = nextCodepoint(str, i);
            if (cp == '\n') {
                _lineWidths.push_back(width);
                width = 0;
                previous = 0;
                continue;
            }
            const auto& g = a->glyph(cp);
            if (previous) width += static_cast<float>(a->kerning(previous, cp)) * s;
            width += static_cast<float>(g.advance) * s;
            previous = cp;
        }
        _lineWidths.push_back(width);
    }
    const float lineSkip = static_cast<float>(a->lineSkip()) * s;
    const float blockHeight =
        static_cast<float>(_lineWidths.size() - 1) * lineSkip + static_cast<float>(a->height()) * s;
    if (!fitted && item.size.x > 0) {
        // Wider than its box (or, over several lines, taller): drawn smaller to fit.
        const float widest = *std::max_element(_lineWidths.begin(), _lineWidths.end());
        float k = widest > item.size.x ? item.size.x / widest : 1.0f;
        if (_lineWidths.size() > 1 && item.size.y > 0 && blockHeight > item.size.y)
            k = std::min(k, item.size.y / blockHeight);
        if (k < 1) {
            engine::DrawItem smaller = item;
            smaller.fontPixels = std::floor(item.fontPixels * k);
            smaller.outlinePixels = item.outlinePixels * k;
            smaller.shadowPixels = item.shadowPixels * k;
            if (smaller.fontPixels >= 1) drawLabel(smaller, true);
            return;
        }
    }
    const float top = item.center.y - blockHeight * 0.5f;
    const float o = static_cast<float>(a->outlinePixels()) * s;

    const float radians = item.angle * std::numbers::pi_v<float> / 180.0f;
    const float cosA = std::cos(radians), sinA = std::sin(radians);
    const auto vertex = [&](float x, float y, float u, float v, SDL_Color c) {
        if (item.angle != 0) {
            const float dx = x - item.center.x, dy = y - item.center.y;
            x = item.center.x + dx * cosA - dy * sinA;
            y = item.center.y + dx * sinA + dy * cosA;
        }
        _vertices.push_back(SDL_Vertex{SDL_FPoint{x, y}, c, SDL_FPoint{u, v}});
    };
    float invPage = 1;  // of the page being drawn
    // SDL's software renderer draws geometry through scratch surfaces it allocates each time;
    // straight glyphs are plain copies of a rectangle there, which it blits in place.
    const bool copyQuads = _software && item.angle == 0;
    SDL_Texture* copyTexture = nullptr;
    const auto quad = [&](const SDL_Rect& src, float x, float y, SDL_Color c) {
        const int base = static_cast<int>(_vertices.size());
        float w = static_cast<float>(src.w) * s, h = static_cast<float>(src.h) * s;
        if (item.angle == 0) {  // whole pixels, as sprites
            const float snappedX = std::round(x), snappedY = std::round(y);
            w = std::round(x + w) - snappedX;
            h = std::round(y + h) - snappedY;
            x = snappedX;
            y = snappedY;
        }
        if (copyQuads) {
            const SDL_FRect dst{x, y, w, h};
            SDL_RenderCopyF(_renderer, copyTexture, &src, &dst);
            return;
        }
        const float u0 = static_cast<float>(src.x) * invPage, v0 = static_cast<float>(src.y) * invPage;
        const float u1 = static_cast<float>(src.x + src.w) * invPage,
                    v1 = static_cast<float>(src.y + src.h) * invPage;
        vertex(x, y, u0, v0, c);
        vertex(x + w, y, u1, v0, c);
        vertex(x + w, y + h, u1, v1, c);
        vertex(x, y + h, u0, v1, c);
        for (int k : {0, 1, 2, 0, 2, 3})
            _indices.push_back(base + k);
    };
    enum class Pass { Shadow, Outline, Fill };
    const auto emit = [&](Pass pass, int page, SDL_Color c, engine::Vec2 shift) {
        std::size_t line = 0;
        float pen = lineStart(item, text.alignment, _lineWidths[0]) + shift.x;
        float y = top + shift.y;
        uint32_t previous = 0;
        for (std::size_t i = 0; i < str.size();) {
            const uint32_t cp = nextCodepoint(str, i);
            if (cp == '\n') {
                ++line;
                pen = lineStart(item, text.alignment, _lineWidths[line]) + shift.x;
                y += lineSkip;
                previous = 0;
                continue;
            }
            const auto& g = a->glyph(cp);
            if (previous) pen += static_cast<float>(a->kerning(previous, cp)) * s;
            previous = cp;
            const float x = pen + static_cast<float>(g.offsetX) * s;
            pen += static_cast<float>(g.advance) * s;
            if (g.page != page) continue;
            const bool useOutline = pass != Pass::Fill && g.outline.w > 0;
            if (pass == Pass::Outline && !useOutline) continue;
            if (useOutline)
                quad(g.outline, x - o, y - o, c);
            else
                quad(g.fill, x, y, c);
        }
    };
    const float alpha = item.color.a;
    engine::Color shadow = text.shadowColor, outlineColor = text.outlineColor;
    shadow.a *= alpha;
    outlineColor.a *= alpha;
    const bool hasShadow = shadow.a > 0 && (item.shadowPixels.x != 0 || item.shadowPixels.y != 0);
    for (int page = 0;; ++page) {
        // The width pass above may have added glyphs, and pages with them.
        SDL_Texture* texture = a->pageCount() > page ? a->page(page) : nullptr;
        if (!texture) break;
        _vertices.clear();
        _indices.clear();
        copyTexture = texture;
        invPage = 1.0f / static_cast<float>(a->pageSize(page));
        const auto pass = [&](Pass p, engine::Color c, engine::Vec2 shift) {
            if (copyQuads) tint(texture, c);
            emit(p, page, toSdl(c), shift);
        };
        if (hasShadow) pass(Pass::Shadow, shadow, item.shadowPixels);
        if (o > 0) pass(Pass::Outline, outlineColor, {});
        pass(Pass::Fill, item.color, {});
        if (!_indices.empty())
            SDL_RenderGeometry(_renderer, texture, _vertices.data(), static_cast<int>(_vertices.size()),
                               _indices.data(), static_cast<int>(_indices.size()));
    }
}

engine::Result<void> SdlRenderer::savePng(SDL_Renderer* renderer, int width, int height,
                                          const std::string& file) {
    SurfacePtr shot{SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)};
    if (!shot) return engine::fail(std::string("screenshot: ") + SDL_GetError());
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) != 0)
        return engine::fail(std::string("screenshot: cannot read the frame: ") + SDL_GetError());
    // The picture is opaque whatever the framebuffer keeps in its alpha.
    auto* bytes = static_cast<unsigned char*>(shot->pixels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bytes[y * shot->pitch + x * 4 + 3] = 255;
    if (auto written = writePngFile(shot.get(), file); !written)
        return engine::fail("screenshot: " + written.error());
    return {};
}

}  // namespace platform
