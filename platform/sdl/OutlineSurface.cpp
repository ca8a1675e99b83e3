#include "platform/sdl/OutlineSurface.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

SurfacePtr asArgb(SDL_Surface* surface) {
    if (!surface) return nullptr;
    return SurfacePtr{SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)};
}

SurfacePtr outlineSurface(SDL_Surface* white, int radius) {
    SurfacePtr source = asArgb(white);
    if (!source || radius <= 0) return source;
    const int w = source->w, h = source->h, ow = w + 2 * radius, oh = h + 2 * radius;
    SurfacePtr out{SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888)};
    if (!out) return nullptr;
    // The alpha, with `radius` clear pixels on every side, and the largest weighted alpha
    // under the brush at each output pixel. Brush tap by tap over whole rows, so the inner loop
    // is a plain run the compiler turns into vector code: a glyph's outline costs little in the
    // frame its label first shows.
    const int pw = w + 4 * radius, ph = h + 4 * radius;
    std::vector<float> alpha(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph), 0.0f);
    SDL_LockSurface(source.get());
    const auto* src = static_cast<const unsigned char*>(source->pixels);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(src + y * source->pitch);
        float* to = &alpha[static_cast<std::size_t>(y + 2 * radius) * static_cast<std::size_t>(pw) +
                           static_cast<std::size_t>(2 * radius)];
        for (int x = 0; x < w; ++x)
            to[x] = static_cast<float>(row[x] >> 24);
    }
    SDL_UnlockSurface(source.get());
    std::vector<float> best(static_cast<std::size_t>(ow) * static_cast<std::size_t>(oh), 0.0f);
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const float weight = std::clamp(static_cast<float>(radius) + 0.5f -
                                                std::hypot(static_cast<float>(dx), static_cast<float>(dy)),
                                            0.0f, 1.0f);
            if (weight <= 0) continue;
            // Output (x, y) reads source (x - radius + dx, y - radius + dy), padded by 2 radius.
            for (int y = 0; y < oh; ++y) {
                const float* in = &alpha[static_cast<std::size_t>(y + radius + dy) * static_cast<std::size_t>(pw) +
                                         static_cast<std::size_t>(radius + dx)];
                float* o = &best[static_cast<std::size_t>(y) * static_cast<std::size_t>(ow)];
                for (int x = 0; x < ow; ++x) {
                    const float v = in[x] * weight;
                    o[x] = o[x] < v ? v : o[x];
                }
            }
        }
    SDL_LockSurface(out.get());
    auto* dst = static_cast<unsigned char*>(out->pixels);
    for (int y = 0; y < oh; ++y) {
        auto* row = reinterpret_cast<Uint32*>(dst + y * out->pitch);
        const float* b = &best[static_cast<std::size_t>(y) * static_cast<std::size_t>(ow)];
        for (int x = 0; x < ow; ++x)
            row[x] = (static_cast<Uint32>(b[x] + 0.5f) << 24) | 0x00ffffffu;
    }
    SDL_UnlockSurface(out.get());
    return out;
}

}  // namespace platform
