#include "platform/sdl/OutlineSurface.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

SurfacePtr asArgb(SDL_Surface* surface) {
    if (!surface) return nullptr;
    return SurfacePtr{SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)};
}

OutlineBrush::OutlineBrush(int r) : radius(r) {
    if (r <= 0) return;
    taps.reserve(static_cast<std::size_t>(2 * r + 1) * static_cast<std::size_t>(2 * r + 1));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const float weight = std::clamp(
                static_cast<float>(r) + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)),
                0.0f, 1.0f);
            if (weight > 0) taps.push_back({dx, dy, weight});
        }
}

SurfacePtr outlineSurface(SDL_Surface* white, int radius) {
    return outlineSurface(white, OutlineBrush(radius));
}

SurfacePtr outlineSurface(SDL_Surface* white, const OutlineBrush& brush) {
    SurfacePtr source = asArgb(white);
    const int radius = brush.radius;
    if (!source || radius <= 0) return source;
    const int w = source->w, h = source->h, ow = w + 2 * radius, oh = h + 2 * radius;
    SurfacePtr out{SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888)};
    if (!out) return nullptr;
    SDL_LockSurface(source.get());
    SDL_LockSurface(out.get());
    const auto* src = static_cast<const unsigned char*>(source->pixels);
    auto* dst = static_cast<unsigned char*>(out->pixels);
    auto alphaAt = [&](int x, int y) -> float {
        if (x < 0 || y < 0 || x >= w || y >= h) return 0;
        const Uint32 p = *reinterpret_cast<const Uint32*>(src + y * source->pitch + x * 4);
        return static_cast<float>(p >> 24);
    };
    for (int y = 0; y < oh; ++y) {
        auto* row = reinterpret_cast<Uint32*>(dst + y * out->pitch);
        for (int x = 0; x < ow; ++x) {
            float a = 0;
            for (const OutlineBrush::Tap& t : brush.taps)
                a = std::max(a, alphaAt(x - radius + t.dx, y - radius + t.dy) * t.weight);
            row[x] = (static_cast<Uint32>(a + 0.5f) << 24) | 0x00ffffffu;
        }
    }
    SDL_UnlockSurface(out.get());
    SDL_UnlockSurface(source.get());
    return out;
}

}  // namespace platform
