#include "platform/sdl/BlendedRows.hpp"

#include <SDL.h>

#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define FW_BLEND_AVX2 1
#endif

#include "platform/sdl/SdlHandles.hpp"

namespace platform {

namespace {
inline std::uint32_t blendPixel(std::uint32_t s, std::uint32_t d) {
    const std::uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const std::uint32_t keep = 255 - a;
    // Two channels a multiply: red and blue, then green and alpha (255 stands for the source's
    // alpha); each 8-bit by 8-bit product fits its 16 bits.
    const std::uint32_t rb =
        (((s & 0xff00ff) * a) >> 8 & 0xff00ff) + (((d & 0xff00ff) * keep) >> 8 & 0xff00ff);
    const std::uint32_t ga = ((((s >> 8) & 0xff) | 0xff0000) * a >> 8 & 0xff00ff) +
                             ((((d >> 8) & 0xff00ff) * keep) >> 8 & 0xff00ff);
    return rb | (ga << 8);
}

#if defined(__SSE2__)
// Two pixels, widened to 16 bits a channel, by their alphas (each repeated over its pixel's
// four lanes): source * alpha / 256 + target * (255 - alpha) / 256.
inline __m128i blendWide(__m128i s, __m128i d, __m128i a) {
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, a), 8),
                         _mm_srli_epi16(_mm_mullo_epi16(d, keep), 8));
}
#endif

#if defined(FW_BLEND_AVX2)
__attribute__((target("avx2"))) inline __m256i blendWider(__m256i s, __m256i d, __m256i a) {
    const __m256i keep = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    return _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(s, a), 8),
                            _mm256_srli_epi16(_mm256_mullo_epi16(d, keep), 8));
}

// Eight pixels a step as blendRow's four, where the processor has AVX2 (SSE2 is all an x86-64
// build may take for granted); the pixels left over are blendRow's. Returns how many it did.
__attribute__((target("avx2"))) std::size_t blendEights(const std::uint32_t* from, std::uint32_t* to,
                                                        std::size_t count) {
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi32(255);
    const __m256i alphaByte = _mm256_set1_epi32(static_cast<int>(0xff000000u));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + i));
        const __m256i a = _mm256_srli_epi32(s, 24);
        const __m256i clear = _mm256_cmpeq_epi32(a, zero), opaque = _mm256_cmpeq_epi32(a, full);
        if (_mm256_movemask_epi8(clear) == -1) continue;
        if (_mm256_movemask_epi8(opaque) == -1) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(to + i));
        const __m256i source = _mm256_or_si256(s, alphaByte);
        const __m256i a2 = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        // Unpacking and packing work within each half, so the pixels come back in their order.
        const __m256i low = blendWider(_mm256_unpacklo_epi8(source, zero), _mm256_unpacklo_epi8(d, zero),
                                       _mm256_unpacklo_epi32(a2, a2));
        const __m256i high = blendWider(_mm256_unpackhi_epi8(source, zero), _mm256_unpackhi_epi8(d, zero),
                                        _mm256_unpackhi_epi32(a2, a2));
        __m256i out = _mm256_packus_epi16(low, high);
        out = _mm256_blendv_epi8(out, d, clear);
        out = _mm256_blendv_epi8(out, s, opaque);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), out);
    }
    return i;
}
#endif

// A faded pixel as SDL's generic blit of blended art with an alpha modulation writes it into
// an XRGB target: every division by 255 truncated apart, the target's top byte cleared.
inline std::uint32_t fadedPixel(std::uint32_t s, std::uint32_t d, std::uint32_t fade) {
    const std::uint32_t a = (s >> 24) * fade / 255, keep = 255 - a;
    std::uint32_t out = 0;
    for (const int shift : {0, 8, 16})
        out |= (((s >> shift) & 0xff) * a / 255 + keep * ((d >> shift) & 0xff) / 255) << shift;
    return out;
}

#if defined(__SSE2__)
// v / 255 for 16-bit lanes, exact for every product of two bytes.
inline __m128i by255(__m128i v) {
    return _mm_srli_epi16(_mm_mulhi_epu16(v, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}
// Two pixels widened to 16 bits a channel.
inline __m128i fadedWide(__m128i s, __m128i d, __m128i fade) {
    const __m128i a = by255(_mm_mullo_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff), fade));
    const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(by255(_mm_mullo_epi16(s, a)), by255(_mm_mullo_epi16(d, keep)));
}
#endif
}  // namespace

void blendFadedRow(const std::uint32_t* from, std::uint32_t* to, std::size_t count, std::uint8_t alpha) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), fade = _mm_set1_epi16(alpha);
    const __m128i colour = _mm_set1_epi32(0xffffff);
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i low = fadedWide(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), fade);
        const __m128i high = fadedWide(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), fade);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_and_si128(_mm_packus_epi16(low, high), colour));
    }
#endif
    for (; i < count; ++i)
        to[i] = fadedPixel(from[i], to[i], alpha);
}

void blendRow(const std::uint32_t* from, std::uint32_t* to, std::size_t count) {
    std::size_t i = 0;
#if defined(FW_BLEND_AVX2)
    if (count >= 8 && __builtin_cpu_supports("avx2")) i = blendEights(from, to, count);
#endif
#if defined(__SSE2__)
    // Four pixels at a time; four clear ones are left, four opaque ones copied.
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi32(255);
    const __m128i alphaByte = _mm_set1_epi32(static_cast<int>(0xff000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i a = _mm_srli_epi32(s, 24);
        const __m128i clear = _mm_cmpeq_epi32(a, zero), opaque = _mm_cmpeq_epi32(a, full);
        const int clearBits = _mm_movemask_epi8(clear), opaqueBits = _mm_movemask_epi8(opaque);
        if (clearBits == 0xffff) continue;
        if (opaqueBits == 0xffff) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
        const __m128i source = _mm_or_si128(s, alphaByte);
        const __m128i a2 = _mm_or_si128(a, _mm_slli_epi32(a, 16));  // alpha in both halves
        const __m128i low = blendWide(_mm_unpacklo_epi8(source, zero), _mm_unpacklo_epi8(d, zero),
                                      _mm_unpacklo_epi32(a2, a2));
        const __m128i high = blendWide(_mm_unpackhi_epi8(source, zero), _mm_unpackhi_epi8(d, zero),
                                       _mm_unpackhi_epi32(a2, a2));
        __m128i out = _mm_packus_epi16(low, high);
        out = _mm_or_si128(_mm_and_si128(clear, d), _mm_andnot_si128(clear, out));
        out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), out);
    }
#endif
    for (; i < count; ++i)
        to[i] = blendPixel(from[i], to[i]);
}

bool blendsAsSdl() {
    // Every alpha against a spread of source and target values, the clear and opaque ones too.
    constexpr int kWidth = 256, kHeight = 64;
    SurfacePtr from(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    SurfacePtr to(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!from || !to || SDL_MUSTLOCK(from.get()) || SDL_MUSTLOCK(to.get())) return false;
    std::uint32_t seed = 0x2545f491;
    std::vector<std::uint32_t> ours(static_cast<std::size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        auto* s =
            reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(from->pixels) + y * from->pitch);
        auto* d = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to->pixels) + y * to->pitch);
        for (int x = 0; x < kWidth; ++x) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            s[x] = (static_cast<std::uint32_t>(x) << 24) | (seed & 0xffffff);
            d[x] = seed * 2654435761u;
            ours[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = d[x];
        }
        // Split, so that four-pixel steps and pixels left over are both checked.
        blendRow(s, &ours[static_cast<std::size_t>(y) * kWidth], 3);
        blendRow(s + 3, &ours[static_cast<std::size_t>(y) * kWidth + 3], kWidth - 3);
    }
    SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_BLEND);
    if (SDL_BlitSurface(from.get(), nullptr, to.get(), nullptr) != 0) return false;
    for (int y = 0; y < kHeight; ++y) {
        const auto* d = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(to->pixels) +
                                                               y * to->pitch);
        for (int x = 0; x < kWidth; ++x)
            if (d[x] != ours[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)])
                return false;
    }
    return true;
}

bool blendsFadedAsSdl() {
    // Every alpha against a spread of source and target values, at fades from faint to full.
    constexpr int kWidth = 256, kHeight = 16;
    SurfacePtr from(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    SurfacePtr to(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888));
    if (!from || !to || SDL_MUSTLOCK(from.get()) || SDL_MUSTLOCK(to.get())) return false;
    std::vector<std::uint32_t> ours(static_cast<std::size_t>(kWidth) * kHeight);
    for (const std::uint8_t fade :
         {std::uint8_t{1}, std::uint8_t{37}, std::uint8_t{128}, std::uint8_t{201}, std::uint8_t{254}}) {
        std::uint32_t seed = 0x9e3779b9u ^ fade;
        for (int y = 0; y < kHeight; ++y) {
            auto* s =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(from->pixels) + y * from->pitch);
            auto* d =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to->pixels) + y * to->pitch);
            for (int x = 0; x < kWidth; ++x) {
                seed ^= seed << 13;
                seed ^= seed >> 17;
                seed ^= seed << 5;
                s[x] = (static_cast<std::uint32_t>(x) << 24) | (seed & 0xffffff);
                d[x] = (seed * 2654435761u) & 0xffffff;
                ours[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = d[x];
            }
            // Split, so that four-pixel steps and pixels left over are both checked.
            blendFadedRow(s, &ours[static_cast<std::size_t>(y) * kWidth], 3, fade);
            blendFadedRow(s + 3, &ours[static_cast<std::size_t>(y) * kWidth + 3], kWidth - 3, fade);
        }
        SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceAlphaMod(from.get(), fade);
        if (SDL_BlitSurface(from.get(), nullptr, to.get(), nullptr) != 0) return false;
        for (int y = 0; y < kHeight; ++y) {
            const auto* d = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(to->pixels) + y * to->pitch);
            for (int x = 0; x < kWidth; ++x)
                if (d[x] != ours[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)])
                    return false;
        }
    }
    return true;
}

}  // namespace platform
