#include "platform/sdl/ScaledSurface.hpp"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/core/Threads.hpp"
#include "platform/sdl/OutlineSurface.hpp"

namespace platform {
namespace {
// Area weights of the source pixels under each target pixel along one axis, flat: target i
// takes `count[i]` pixels from `first[i]`, their weights from `weights[offset[i]]` on.
struct Spans {
    std::vector<int> first, count, offset;
    std::vector<float> weights;
};
Spans spans(int from, int to) {
    Spans out;
    out.first.resize(static_cast<std::size_t>(to));
    out.count.resize(static_cast<std::size_t>(to));
    out.offset.resize(static_cast<std::size_t>(to));
    out.weights.reserve(static_cast<std::size_t>(from + 2 * to));
    const double step = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double a = i * step, b = (i + 1) * step;
        const auto at = static_cast<std::size_t>(i);
        out.first[at] = static_cast<int>(std::floor(a));
        out.offset[at] = static_cast<int>(out.weights.size());
        const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
        for (int k = out.first[at]; k <= last; ++k)
            out.weights.push_back(
                static_cast<float>((std::min(b, k + 1.0) - std::max(a, static_cast<double>(k))) / step));
        out.count[at] = static_cast<int>(out.weights.size()) - out.offset[at];
    }
    return out;
}
// std::lround for 0 <= v < 2^31, inline: the whole part, plus one from a half up (the
// fraction of a float is exact).
inline Uint32 roundedUp(float v) {
    const auto whole = static_cast<Uint32>(v);
    return whole + (v - static_cast<float>(whole) >= 0.5f ? 1u : 0u);
}
// Row by row: each source row is resampled across once (into premultiplied floats) and added
// into the target rows it lies under, so the work memory is two rows, not the whole picture.
// Target rows [y0, y1) only: each is worked out on its own, so parts may run side by side.
void shrinkRows(SDL_Surface* src, SDL_Surface* dst, const Spans& across, const Spans& down, int y0, int y1) {
    const int width = dst->w;
    const auto rowFloats = static_cast<std::size_t>(width) * 4;
    std::vector<float> row(rowFloats), sum(rowFloats);
    int rowHeld = -1;  // the source row `row` holds
    const bool rgb = src->format->format == SDL_PIXELFORMAT_RGB24;
    const bool rgba = src->format->format == SDL_PIXELFORMAT_RGBA32;
    // Each alpha's fraction, divided once instead of at every tap (the same quotients).
    float alphaOf[256];
    for (int i = 0; i < 256; ++i)
        alphaOf[i] = static_cast<float>(i) / 255.0f;
    const auto resample = [&](int y) {
        const auto* bytes = static_cast<const unsigned char*>(src->pixels) + y * src->pitch;
        const auto* in = reinterpret_cast<const Uint32*>(bytes);
        for (int x = 0; x < width; ++x) {
            const auto at = static_cast<std::size_t>(x);
            const int first = across.first[at], count = across.count[at];
            const float* weights = &across.weights[static_cast<std::size_t>(across.offset[at])];
            float r = 0, g = 0, b = 0, a = 0;
            if (rgb) {
                // Opaque: an alpha of exactly 1 leaves each weight as it is.
                const unsigned char* p = bytes + static_cast<std::size_t>(first) * 3;
                for (int k = 0; k < count; ++k, p += 3) {
                    const float w = weights[k];
                    r += w * static_cast<float>(p[0]);
                    g += w * static_cast<float>(p[1]);
                    b += w * static_cast<float>(p[2]);
                    a += w;
                }
            } else if (rgba) {
                const unsigned char* p = bytes + static_cast<std::size_t>(first) * 4;
                for (int k = 0; k < count; ++k, p += 4) {
                    const float alpha = alphaOf[p[3]], w = weights[k] * alpha;
                    r += w * static_cast<float>(p[0]);
                    g += w * static_cast<float>(p[1]);
                    b += w * static_cast<float>(p[2]);
                    a += weights[k] * alpha;
                }
            } else {
                for (int k = 0; k < count; ++k) {
                    const Uint32 p = in[first + k];
                    const float alpha = alphaOf[p >> 24], w = weights[k] * alpha;
                    r += w * static_cast<float>((p >> 16) & 0xff);
                    g += w * static_cast<float>((p >> 8) & 0xff);
                    b += w * static_cast<float>(p & 0xff);
                    a += weights[k] * alpha;
                }
            }
            float* out = &row[at * 4];
            out[0] = r;
            out[1] = g;
            out[2] = b;
            out[3] = a;
        }
        rowHeld = y;
    };
    for (int y = y0; y < y1; ++y) {
        const auto at = static_cast<std::size_t>(y);
        const int first = down.first[at], count = down.count[at];
        const float* weights = &down.weights[static_cast<std::size_t>(down.offset[at])];
        std::fill(sum.begin(), sum.end(), 0.0f);
        for (int k = 0; k < count; ++k) {
            if (rowHeld != first + k) resample(first + k);
            const float w = weights[k];
            // Four channels a pixel, side by side (one vector operation where there is one).
            float* __restrict s = sum.data();
            const float* __restrict r = row.data();
            for (int x = 0; x < width; ++x, s += 4, r += 4) {
                s[0] += w * r[0];
                s[1] += w * r[1];
                s[2] += w * r[2];
                s[3] += w * r[3];
            }
        }
        auto* out = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(dst->pixels) + y * dst->pitch);
        for (int x = 0; x < width; ++x) {
            const float* c = &sum[static_cast<std::size_t>(x) * 4];
            const float a = c[3];
            const auto channel = [a](float v) {
                return roundedUp(std::clamp(a > 0 ? v / a : 0.0f, 0.0f, 255.0f));
            };
            out[x] = (roundedUp(std::clamp(a, 0.0f, 1.0f) * 255.0f) << 24) | (channel(c[0]) << 16) |
                     (channel(c[1]) << 8) | channel(c[2]);
        }
    }
}
}  // namespace

SurfacePtr downscaledSurface(SDL_Surface* surface, int width, int height, bool twoThreads) {
    // ARGB, RGB as PNG decodes an opaque picture, or RGBA as downloaded pictures are held: read
    // in place, not copied to ARGB first.
    SurfacePtr converted;
    SDL_Surface* src = surface;
    if (surface && surface->format->format != SDL_PIXELFORMAT_ARGB8888 &&
        surface->format->format != SDL_PIXELFORMAT_RGB24 && surface->format->format != SDL_PIXELFORMAT_RGBA32)
        src = (converted = asArgb(surface)).get();
    if (!src || width <= 0 || height <= 0) return nullptr;
    SurfacePtr dst{SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)};
    if (!dst) return nullptr;
    const Spans across = spans(src->w, width), down = spans(src->h, height);
    SDL_LockSurface(src);
    SDL_LockSurface(dst.get());
    if (twoThreads && engine::kHaveThreads && height >= 64) {
        // The lower half on a second core (the same rows, the same sums: the same pixels).
        const int middle = height / 2;
        std::thread lower([&] { shrinkRows(src, dst.get(), across, down, middle, height); });
        shrinkRows(src, dst.get(), across, down, 0, middle);
        lower.join();
    } else {
        shrinkRows(src, dst.get(), across, down, 0, height);
    }
    SDL_UnlockSurface(dst.get());
    SDL_UnlockSurface(src);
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

namespace platform {

std::optional<Uint32> uniformColour(SDL_Surface* argb) {
    if (!argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888 || argb->w <= 0 || argb->h <= 0)
        return std::nullopt;
    SDL_LockSurface(argb);
    const Uint32 first = *static_cast<const Uint32*>(argb->pixels);
    bool same = true;
    for (int y = 0; y < argb->h && same; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(argb->pixels) +
                                                          y * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if (row[x] != first) {
                same = false;
                break;
            }
    }
    SDL_UnlockSurface(argb);
    if (!same) return std::nullopt;
    return first;
}

}  // namespace platform
