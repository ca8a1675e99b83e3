#include "platform/sdl/ScaledSurface.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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
// Four floats worked on at once (one vector operation where the machine has them): a pixel's
// channels side by side. Each lane does the same operations in the same order as one channel
// alone would, so the sums, and the pixels, are those of plain per-channel arithmetic.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));
using Bytes4 = uint8_t __attribute__((vector_size(4)));
// Four bytes from memory as floats, in the order given by lanes of the bytes read.
template <int A, int B, int C, int D>
inline Float4 floatsOf(const unsigned char* p) {
#if defined(__SSE2__)
    int32_t word;
    std::memcpy(&word, p, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i lanes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
    const __m128 f = _mm_cvtepi32_ps(_mm_shuffle_epi32(lanes, _MM_SHUFFLE(D, C, B, A)));
    Float4 out;
    std::memcpy(&out, &f, sizeof out);
    return out;
#else
    Bytes4 b;
    std::memcpy(&b, p, 4);
    return __builtin_convertvector(__builtin_shufflevector(b, b, A, B, C, D), Float4);
#endif
}
// std::lround for 0 <= v < 2^31, lane by lane: the whole part, plus one from a half up (the
// fraction of a float is exact).
inline Int4 roundedUp(Float4 v) {
    const Int4 whole = __builtin_convertvector(v, Int4);
    const Float4 half{0.5f, 0.5f, 0.5f, 0.5f};
    return whole + (v - __builtin_convertvector(whole, Float4) >= half ? Int4{1, 1, 1, 1} : Int4{0, 0, 0, 0});
}
// Row by row: each source row is resampled across once (into premultiplied floats) and added
// into the target rows it lies under, so the work memory is a few rows, not the whole picture.
// Target rows [y0, y1) only: each is worked out on its own, so parts may run side by side.
void shrinkRows(SDL_Surface* src, SDL_Surface* dst, const Spans& across, const Spans& down, int y0, int y1) {
    const int width = dst->w;
    const auto sourceWidth = static_cast<std::size_t>(src->w);
    // A source row as (red, green, blue, 1) floats and each pixel's alpha fraction: a tap then
    // adds weight × alpha times the pixel, the alpha lane adding the weighted alpha itself.
    std::vector<Float4> pixels(sourceWidth);
    std::vector<float> alphas(sourceWidth);
    std::vector<Float4> row(static_cast<std::size_t>(width)), sum(static_cast<std::size_t>(width));
    int rowHeld = -1;  // the source row `row` holds
    const bool rgb = src->format->format == SDL_PIXELFORMAT_RGB24;
    const bool rgba = src->format->format == SDL_PIXELFORMAT_RGBA32;
    // Each alpha's fraction, divided once instead of at every tap (the same quotients).
    float alphaOf[256];
    for (int i = 0; i < 256; ++i)
        alphaOf[i] = static_cast<float>(i) / 255.0f;
    const auto resample = [&](int y) {
        const auto* bytes = static_cast<const unsigned char*>(src->pixels) + y * src->pitch;
        if (rgb) {
            // Opaque: an alpha of exactly 1 leaves each weight as it is.
            // Four bytes read a pixel (the last one's three alone: nothing is read past the row).
            const std::size_t whole = sourceWidth > 0 ? sourceWidth - 1 : 0;
            for (std::size_t x = 0; x < whole; ++x) {
                pixels[x] = floatsOf<0, 1, 2, 3>(bytes + x * 3);
                pixels[x][3] = 1;
                alphas[x] = 1;
            }
            for (std::size_t x = whole; x < sourceWidth; ++x) {
                const unsigned char* p = bytes + x * 3;
                pixels[x] =
                    Float4{static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]), 1};
                alphas[x] = 1;
            }
        } else if (rgba) {
            for (std::size_t x = 0; x < sourceWidth; ++x) {
                const unsigned char* p = bytes + x * 4;
                pixels[x] = floatsOf<0, 1, 2, 3>(p);
                pixels[x][3] = 1;
                alphas[x] = alphaOf[p[3]];
            }
        } else {
            // ARGB words: blue, green, red, alpha in memory on a little-endian machine.
            const auto* in = reinterpret_cast<const Uint32*>(bytes);
            for (std::size_t x = 0; x < sourceWidth; ++x) {
                const Uint32 p = in[x];
                if constexpr (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
                    pixels[x] = floatsOf<2, 1, 0, 3>(bytes + x * 4);
                    pixels[x][3] = 1;
                } else {
                    pixels[x] = Float4{static_cast<float>((p >> 16) & 0xff),
                                       static_cast<float>((p >> 8) & 0xff), static_cast<float>(p & 0xff), 1};
                }
                alphas[x] = alphaOf[p >> 24];
            }
        }
        for (int x = 0; x < width; ++x) {
            const auto at = static_cast<std::size_t>(x);
            const auto first = static_cast<std::size_t>(across.first[at]);
            const int count = across.count[at];
            const float* weights = &across.weights[static_cast<std::size_t>(across.offset[at])];
            Float4 c{0, 0, 0, 0};
            for (int k = 0; k < count; ++k) {
                const auto from = first + static_cast<std::size_t>(k);
                c += weights[k] * alphas[from] * pixels[from];
            }
            row[at] = c;
        }
        rowHeld = y;
    };
    for (int y = y0; y < y1; ++y) {
        const auto at = static_cast<std::size_t>(y);
        const int first = down.first[at], count = down.count[at];
        const float* weights = &down.weights[static_cast<std::size_t>(down.offset[at])];
        std::fill(sum.begin(), sum.end(), Float4{0, 0, 0, 0});
        for (int k = 0; k < count; ++k) {
            if (rowHeld != first + k) resample(first + k);
            const float w = weights[k];
            Float4* __restrict s = sum.data();
            const Float4* __restrict r = row.data();
            for (int x = 0; x < width; ++x)
                s[x] += w * r[x];
        }
        auto* out = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(dst->pixels) + y * dst->pitch);
        for (int x = 0; x < width; ++x) {
            const Float4 c = sum[static_cast<std::size_t>(x)];
            const float a = c[3];
            // Colour divided back out of the alpha, the alpha lane to 0..255 itself.
            Float4 v = a > 0 ? c / Float4{a, a, a, 1} : Float4{0, 0, 0, a};
            v[3] = std::clamp(a, 0.0f, 1.0f) * 255.0f;
            const Float4 low{0, 0, 0, 0}, high{255, 255, 255, 255};
            const Int4 q = roundedUp(v < low ? low : v > high ? high : v);
#if defined(__SSE2__)
            // Lanes to blue, green, red, alpha, narrowed to bytes: the ARGB word in memory.
            __m128i lanes;
            std::memcpy(&lanes, &q, sizeof lanes);
            lanes = _mm_shuffle_epi32(lanes, _MM_SHUFFLE(3, 0, 1, 2));
            lanes = _mm_packus_epi16(_mm_packs_epi32(lanes, lanes), lanes);
            out[x] = static_cast<Uint32>(_mm_cvtsi128_si32(lanes));
#else
            out[x] = static_cast<Uint32>(q[3]) << 24 | static_cast<Uint32>(q[0]) << 16 |
                     static_cast<Uint32>(q[1]) << 8 | static_cast<Uint32>(q[2]);
#endif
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

// Null or another pixel format answers false, so the caller falls back to blending. The scan stops
// at the first pixel that is not fully opaque.
bool isOpaque(SDL_Surface* argb) {
    if (!argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
    SDL_LockSurface(argb);
    bool opaque = true;
    for (int y = 0; y < argb->h && opaque; ++y) {
        // Rows are found by pitch, since a row may be padded beyond its pixels.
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

// Alpha is part of the comparison and of the returned value. Null, another format or an empty
// surface gives no colour, which also makes reading the first pixel valid.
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
