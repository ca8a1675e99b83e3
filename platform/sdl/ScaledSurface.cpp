#include "platform/sdl/ScaledSurface.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sdl/OutlineSurface.hpp"

namespace platform {
namespace {
// Area weights of the source pixels under each target pixel along one axis.
struct Span {
    int first;
    std::vector<float> weights;
};
std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(static_cast<std::size_t>(to));
    const double step = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double a = i * step, b = (i + 1) * step;
        Span& s = out[static_cast<std::size_t>(i)];
        s.first = static_cast<int>(std::floor(a));
        const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
        for (int k = s.first; k <= last; ++k)
            s.weights.push_back(
                static_cast<float>((std::min(b, k + 1.0) - std::max(a, static_cast<double>(k))) / step));
    }
    return out;
}
}  // namespace

SurfacePtr downscaledSurface(SDL_Surface* surface, int width, int height) {
    SurfacePtr src = asArgb(surface);
    if (!src || width <= 0 || height <= 0) return nullptr;
    const int sw = src->w, sh = src->h;
    SurfacePtr dst{SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)};
    if (!dst) return nullptr;
    const auto across = spans(sw, width), down = spans(sh, height);
    // Rows first, into premultiplied floats; then columns.
    std::vector<float> rows(static_cast<std::size_t>(sh) * width * 4);
    SDL_LockSurface(src.get());
    for (int y = 0; y < sh; ++y) {
        const auto* in =
            reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(src->pixels) + y * src->pitch);
        float* out = &rows[static_cast<std::size_t>(y) * width * 4];
        for (int x = 0; x < width; ++x) {
            const Span& s = across[static_cast<std::size_t>(x)];
            float r = 0, g = 0, b = 0, a = 0;
            for (std::size_t k = 0; k < s.weights.size(); ++k) {
                const Uint32 p = in[s.first + static_cast<int>(k)];
                const float alpha = static_cast<float>(p >> 24) / 255.0f, w = s.weights[k] * alpha;
                r += w * static_cast<float>((p >> 16) & 0xff);
                g += w * static_cast<float>((p >> 8) & 0xff);
                b += w * static_cast<float>(p & 0xff);
                a += s.weights[k] * alpha;
            }
            out[x * 4] = r;
            out[x * 4 + 1] = g;
            out[x * 4 + 2] = b;
            out[x * 4 + 3] = a;
        }
    }
    SDL_UnlockSurface(src.get());
    SDL_LockSurface(dst.get());
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(dst->pixels) + y * dst->pitch);
        const Span& s = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            float c[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < s.weights.size(); ++k) {
                const float* p = &rows[(static_cast<std::size_t>(s.first) + k) * width * 4 +
                                       static_cast<std::size_t>(x) * 4];
                for (int i = 0; i < 4; ++i)
                    c[i] += s.weights[k] * p[i];
            }
            const float a = c[3];
            const auto channel = [a](float v) {
                return static_cast<Uint32>(std::lround(std::clamp(a > 0 ? v / a : 0.0f, 0.0f, 255.0f)));
            };
            out[x] = (static_cast<Uint32>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f)) << 24) |
                     (channel(c[0]) << 16) | (channel(c[1]) << 8) | channel(c[2]);
        }
    }
    SDL_UnlockSurface(dst.get());
    return dst;
}

bool isOpaque(SDL_Surface* argb) {
    if (!argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    SDL_LockSurface(argb);
    bool opaque = true;
    for (int y = 0; y < argb->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(argb->pixels) +
                                                          y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xff) {
                opaque = false;
                break;
            }
    }
    SDL_UnlockSurface(argb);
    return opaque;
}

}  // namespace platform
