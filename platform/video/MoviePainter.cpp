/*
 * Paints one screen of a movie through an SDL renderer and leaves presenting it to the caller.
 * Each draw clears to the movie's background, uploads the current frame if its serial is new,
 * copies it into the rectangle that the scaling option gives, and ends with either a spinner or
 * the controls. The picture texture, sprites, font and recent clock strings are kept between
 * draws, so a steady screen uploads and loads next to nothing. They belong to the renderer, so the
 * painter has to go before it.
 */
#include "platform/video/MoviePainter.hpp"

#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string_view>

#include "engine/core/Log.hpp"
#include "engine/scene/Templates.hpp"

namespace platform {
namespace {
constexpr SDL_Color kInk{0x2d, 0x1b, 0x3d, 255};
constexpr SDL_Color kWhite{255, 255, 255, 255};
constexpr SDL_Color kTrack{255, 255, 255, 90};
constexpr SDL_Color kPlayed{0xff, 0xc8, 0x3d, 255};
constexpr const char* kFont = "Fonts/CherryBomb-Regular";
// Each draw of the full controls asks for two strings, so six slots hold both clocks and a few
// earlier values.
constexpr std::size_t kKeptTexts = 6;

Uint8 to255(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The same layout with alpha in the unused byte: SDL converts YUV to it as it did for the
// YUV texture (its own conversion to the format without alpha rounds differently).
Uint32 withAlpha(Uint32 format) {
    switch (format) {
        case SDL_PIXELFORMAT_RGB888:
            return SDL_PIXELFORMAT_ARGB8888;
        case SDL_PIXELFORMAT_BGR888:
            return SDL_PIXELFORMAT_ABGR8888;
        case SDL_PIXELFORMAT_RGBX8888:
            return SDL_PIXELFORMAT_RGBA8888;
        case SDL_PIXELFORMAT_BGRX8888:
            return SDL_PIXELFORMAT_BGRA8888;
        default:
            return format;
    }
}

// Whole seconds are cut, not rounded, and a negative time reads 0:00. Minutes run on past the
// hour: 3725.9 becomes 3725, which is 62 minutes and 5 seconds, "62:05".
std::string clockText(double seconds) {
    const auto total = static_cast<long>(std::max(0.0, std::floor(seconds)));
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}
}  // namespace

MoviePainter::MoviePainter(SDL_Renderer* renderer, Uint32 targetFormat) : _renderer(renderer) {
    _ttfStarted = TTF_Init() == 0;  // counted: balanced with the renderer's own use
    _vertices.reserve(256);
    SDL_RendererInfo info{};
    // Only the software renderer gets an RGB format; with any other, _rgbFormat stays 0 and
    // uploadFrame makes a YUV texture.
    if (SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) == "software") {
        _rgbFormat = targetFormat;
        // A format given by the caller wins over the window's. With neither, the value stays 0 and
        // the YUV path is used.
        if (SDL_Window* window = SDL_RenderGetWindow(renderer); window && !_rgbFormat)
            if (SDL_Surface* screen = SDL_GetWindowSurface(window)) _rgbFormat = screen->format->format;
        // Only a plain 32-bit format takes the straight scaled copy.
        if (SDL_BYTESPERPIXEL(_rgbFormat) != 4 || SDL_ISPIXELFORMAT_INDEXED(_rgbFormat) ||
            SDL_ISPIXELFORMAT_FOURCC(_rgbFormat))
            _rgbFormat = 0;
    }
}

// This body runs before the members are destroyed, so the font is closed while SDL_ttf is still
// up. Left to its member, it would be closed after TTF_Quit.
MoviePainter::~MoviePainter() {
    _texts.clear();
    _font.reset();
    if (_ttfStarted) TTF_Quit();
}

// Scales the movie, then centres it. A 1920x1080 movie on a 1080x1920 screen with AspectFit takes
// the smaller ratio, 0.5625, and gives 1080x607.5, placed at x 0, y 656 with a height of 608.
// AspectFill takes the larger ratio, so the picture overhangs the screen and x becomes negative,
// -1167 here.
SDL_FRect MoviePainter::pictureRect(engine::MovieScaling scaling, double movieWidth, double movieHeight,
                                    int width, int height) {
    const auto w = static_cast<double>(width), h = static_cast<double>(height);
    // A movie with no size yet gets the whole screen, which also keeps the divisions below from
    // dividing by zero.
    if (movieWidth <= 0 || movieHeight <= 0) return {0, 0, static_cast<float>(w), static_cast<float>(h)};
    double sx = 1, sy = 1;
    switch (scaling) {
        case engine::MovieScaling::AspectFit:
            sx = sy = std::min(w / movieWidth, h / movieHeight);
            break;
        case engine::MovieScaling::AspectFill:
            sx = sy = std::max(w / movieWidth, h / movieHeight);
            break;
        case engine::MovieScaling::Fill:
            sx = w / movieWidth;
            sy = h / movieHeight;
            break;
        case engine::MovieScaling::None:
            break;
    }
    const double pw = movieWidth * sx, ph = movieHeight * sy;
    // Position and size are rounded separately, so the edges fall on whole pixels.
    return {static_cast<float>(std::round((w - pw) / 2)), static_cast<float>(std::round((h - ph) / 2)),
            static_cast<float>(std::round(pw)), static_cast<float>(std::round(ph))};
}

SDL_Texture* MoviePainter::sprite(const std::string& resourcePath) {
    for (auto& s : _sprites)
        if (s.path == resourcePath) return s.texture.get();
    const auto file = engine::Templates::assetPath(resourcePath, ".png");
    TexturePtr texture{IMG_LoadTexture(_renderer, file.string().c_str())};
    if (texture) {
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    } else {
        engine::Log::error("movie player: sprite \"" + resourcePath +
                           "\" cannot be loaded: " + IMG_GetError());
    }
    // A failed load is stored too, as a null texture. Later calls find it and return null, so the
    // file is not tried, nor the error logged, on every frame.
    _sprites.push_back({resourcePath, std::move(texture)});
    return _sprites.back().texture.get();
}

// Returns a cached texture for this string and size, or renders one. On failure it returns null
// and leaves w and h alone. The texture stays owned by the cache and may be dropped by a later
// call, so use it before asking for another string.
SDL_Texture* MoviePainter::text(const std::string& value, int pixels, int& w, int& h) {
    for (auto& t : _texts)
        if (t.value == value && t.pixels == pixels) {
            w = t.w;
            h = t.h;
            return t.texture.get();
        }
    if (!_ttfStarted) return nullptr;
    // An open font has one size, so a new size reopens it and drops the strings made at the old
    // one.
    if (!_font || _fontPixels != pixels) {
        _font.reset();
        _texts.clear();
        for (const char* ext : {".otf", ".ttf"}) {
            const auto file = engine::Templates::assetPath(kFont, ext);
            if ((_font = FontPtr{TTF_OpenFont(file.string().c_str(), pixels)})) break;
        }
        _fontPixels = pixels;
        if (!_font) return nullptr;
    }
    // White lettering with the game's ink outline.
    const int outline = std::max(1, pixels / 12);
    // The outline is a twelfth of the text size but at least 1: 30 pixels give 2, 8 pixels give 1.
    // It is a setting of the font that persists, hence the reset to 0 before the white pass.
    TTF_SetFontOutline(_font.get(), outline);
    SurfacePtr back{TTF_RenderUTF8_Blended(_font.get(), value.c_str(), kInk)};
    TTF_SetFontOutline(_font.get(), 0);
    SurfacePtr front{TTF_RenderUTF8_Blended(_font.get(), value.c_str(), kWhite)};
    if (!back || !front) return nullptr;
    // The outlined surface is larger by the outline on each side, so the white letters are shifted
    // by that much to sit in the middle of the ink.
    SDL_Rect at{outline, outline, front->w, front->h};
    SDL_SetSurfaceBlendMode(front.get(), SDL_BLENDMODE_BLEND);
    SDL_BlitSurface(front.get(), nullptr, back.get(), &at);
    TexturePtr texture{SDL_CreateTextureFromSurface(_renderer, back.get())};
    if (!texture) return nullptr;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // The oldest string made goes first, even if it was used recently.
    if (_texts.size() >= kKeptTexts) _texts.erase(_texts.begin());
    _texts.push_back({value, pixels, std::move(texture), back->w, back->h});
    w = back->w;
    h = back->h;
    return _texts.back().texture.get();
}

void MoviePainter::uploadFrame(const VideoFrame& frame, uint64_t serial) {
    // The check on _picture matters for the first frame, whose serial could equal the initial 0,
    // and after a texture could not be created.
    if (serial == _uploadedSerial && _picture) return;
    if (!_picture || _pictureWidth != frame.width || _pictureHeight != frame.height) {
        _picture.reset(SDL_CreateTexture(_renderer, _rgbFormat ? _rgbFormat : Uint32{SDL_PIXELFORMAT_IYUV},
                                         SDL_TEXTUREACCESS_STREAMING, frame.width, frame.height));
        _pictureWidth = frame.width;
        _pictureHeight = frame.height;
        if (!_picture) {
            engine::Log::error(std::string("movie player: no picture texture: ") + SDL_GetError());
            return;
        }
        SDL_SetTextureScaleMode(_picture.get(), SDL_ScaleModeLinear);
        SDL_SetTextureBlendMode(_picture.get(), SDL_BLENDMODE_NONE);
    }
    if (_rgbFormat) {
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(_picture.get(), nullptr, &pixels, &pitch) != 0) return;
        // Converts straight into the locked texture. The single pitch passed is that of the Y
        // plane, so the U and V planes must follow it in the same buffer.
        SDL_ConvertPixels(frame.width, frame.height, SDL_PIXELFORMAT_IYUV, frame.pixels.data(), frame.width,
                          withAlpha(_rgbFormat), pixels, pitch);
        SDL_UnlockTexture(_picture.get());
    } else {
        SDL_UpdateYUVTexture(_picture.get(), nullptr, frame.y(), frame.width, frame.u(), frame.chromaWidth(),
                             frame.v(), frame.chromaWidth());
    }
    // Set after the early returns, so a frame whose lock failed is not recorded as uploaded.
    _uploadedSerial = serial;
}

// Builds the disc from 40 triangles of 9 degrees around the centre. That is 120 vertices, within
// the 256 reserved, so the shared buffer does not grow.
void MoviePainter::fillCircle(float cx, float cy, float r, SDL_Color color) {
    constexpr int kSegments = 40;
    _vertices.clear();
    const SDL_Vertex centre{{cx, cy}, color, {0, 0}};
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
        const float a1 = 2 * std::numbers::pi_v<float> * static_cast<float>(i + 1) / kSegments;
        _vertices.push_back(centre);
        _vertices.push_back({{cx + r * std::cos(a0), cy + r * std::sin(a0)}, color, {0, 0}});
        _vertices.push_back({{cx + r * std::cos(a1), cy + r * std::sin(a1)}, color, {0, 0}});
    }
    SDL_RenderGeometry(_renderer, nullptr, _vertices.data(), static_cast<int>(_vertices.size()), nullptr, 0);
}

// The round caps are centred on the ends, so the bar reaches half its thickness past left and
// right: 100 to 200 at thickness 10 covers 95 to 205. A right end before the left one shrinks it
// to a dot.
void MoviePainter::fillRoundBar(float left, float right, float y, float thickness, SDL_Color color) {
    const float r = thickness / 2;
    if (right < left) right = left;
    SDL_SetRenderDrawColor(_renderer, color.r, color.g, color.b, color.a);
    const SDL_FRect body{left, y - r, right - left, thickness};
    SDL_RenderFillRectF(_renderer, &body);
    fillCircle(left, y, r, color);
    fillCircle(right, y, r, color);
}

void MoviePainter::drawSprite(const std::string& resourcePath, float cx, float cy, float size, float angle) {
    SDL_Texture* t = sprite(resourcePath);
    if (!t) return;
    const SDL_FRect dst{cx - size / 2, cy - size / 2, size, size};
    SDL_RenderCopyExF(_renderer, t, nullptr, &dst, angle, nullptr, SDL_FLIP_NONE);
}

void MoviePainter::draw(const FfmpegMoviePlayer& player, int width, int height, double wallSeconds) {
    const engine::Movie* movie = player.movie();
    if (!movie || width <= 0 || height <= 0) return;
    // The renderer is shared with the scene's drawing, so a viewport or clip left from there must
    // not cut the movie.
    SDL_RenderSetViewport(_renderer, nullptr);
    SDL_RenderSetClipRect(_renderer, nullptr);
    // A transparent background shows black: the movie has the whole screen.
    const engine::Color bg = movie->options().background;
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, to255(bg.r * bg.a), to255(bg.g * bg.a), to255(bg.b * bg.a), 255);
    SDL_RenderClear(_renderer);

    if (const VideoFrame* frame = player.frame()) {
        uploadFrame(*frame, player.frameSerial());
        if (_picture) {
            // The frame width is corrected for pixels that are not square: 720 wide at a pixel
            // aspect of 16/15 is laid out as 768.
            const SDL_FRect dst = pictureRect(movie->options().scaling, frame->width * player.pixelAspect(),
                                              frame->height, width, height);
            SDL_RenderCopyF(_renderer, _picture.get(), nullptr, &dst);
        }
    }
    // The translucent track and shade need blending, which was off for the background.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
    const auto layout = MovieControls::Layout::of(width, height);
    if (player.loading()) {
        // The spinner jumps 45 degrees ten times a second, a full turn in 0.8 s. At 3.35 s the
        // step is 33, and 1485 degrees wraps to 45.
        const double step = std::floor(wallSeconds * 10.0);
        drawSprite("Sprites/UI/Spinner", static_cast<float>(width) / 2, static_cast<float>(height) / 2,
                   1.6f * layout.unit, static_cast<float>(std::fmod(step * 45.0, 360.0)));
        if (movie->options().controls != engine::MovieControlMode::Hidden)
            drawSprite("Sprites/UI/Buttons/Close", layout.close.center.x, layout.close.center.y,
                       2.3f * layout.close.radius);
        return;
    }
    drawControls(player, width, height);
}

void MoviePainter::drawControls(const FfmpegMoviePlayer& player, int width, int height) {
    const MovieControls* controls = player.controls();
    if (!controls || !controls->visible()) return;
    const engine::Movie& movie = *player.movie();
    const auto l = MovieControls::Layout::of(width, height);
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    // The shade, bar, clocks and pause button are for Full mode only; the close button below is
    // drawn in whatever mode the controls are visible.
    if (controls->mode() == engine::MovieControlMode::Full) {
        // A soft shade behind the bar, so it reads on any picture.
        const float top = l.panelTop - l.unit;
        const SDL_Color clear{0, 0, 0, 0}, shade{0, 0, 0, 170};
        const SDL_Vertex quad[6] = {{{0, top}, clear, {}}, {{w, top}, clear, {}}, {{w, h}, shade, {}},
                                    {{0, top}, clear, {}}, {{w, h}, shade, {}},   {{0, h}, shade, {}}};
        SDL_RenderGeometry(_renderer, nullptr, quad, 6, nullptr, 0);

        const double duration = movie.duration();
        const double position = movie.position();
        // A duration of 0 leaves the knob at the left end. Otherwise 30 s of 120 s is 0.25, so a
        // bar from 100 to 500 has its knob at 200.
        const float fraction =
            duration > 0 ? static_cast<float>(std::clamp(position / duration, 0.0, 1.0)) : 0.0f;
        const float knobX = l.barLeft + (l.barRight - l.barLeft) * fraction;
        fillRoundBar(l.barLeft, l.barRight, l.barY, l.barThickness, kTrack);
        fillRoundBar(l.barLeft, knobX, l.barY, l.barThickness, kPlayed);
        fillCircle(knobX, l.barY, l.knobRadius, kInk);
        fillCircle(knobX, l.barY, l.knobRadius * 0.72f, kWhite);

        // Both clocks use one size, so text does not reopen the font between them.
        const int pixels = std::max(8, static_cast<int>(std::lround(l.textPixels)));
        for (auto [value, at] :
             {std::pair{clockText(position), l.elapsedAt}, std::pair{clockText(duration), l.totalAt}}) {
            int tw = 0, th = 0;
            if (SDL_Texture* t = text(value, pixels, tw, th)) {
                const SDL_FRect dst{std::round(at.x - static_cast<float>(tw) / 2),
                                    std::round(at.y - static_cast<float>(th) / 2), static_cast<float>(tw),
                                    static_cast<float>(th)};
                SDL_RenderCopyF(_renderer, t, nullptr, &dst);
            }
        }
        // The button shows what a press will do, not the current state. Its square is 2.3 radii
        // wide, a little over the circle's diameter: radius 40 gives 92 pixels.
        drawSprite(movie.isPaused() ? "Sprites/UI/Buttons/Resume" : "Sprites/UI/Buttons/Pause",
                   l.playPause.center.x, l.playPause.center.y, 2.3f * l.playPause.radius);
    }
    drawSprite("Sprites/UI/Buttons/Close", l.close.center.x, l.close.center.y, 2.3f * l.close.radius);
}

}  // namespace platform
