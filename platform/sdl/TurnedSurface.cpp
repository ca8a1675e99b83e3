/*
 * Turns a 32-bit picture about a centre with bilinear filtering, in 16.16 fixed point.
 * turnedRect() comes first: it gives the box the turned picture covers and the sine and cosine
 * that lead back from it to the source. turnSurface() takes these and walks the box row by row,
 * stepping through the source by a fixed amount per pixel. A row passes through up to three loops,
 * of four, two and one pixels a step, which hand on the column and the source position. They
 * compute the same integer formula, so a pixel comes out the same whichever loop reaches it; a
 * change to one must be made in the others.
 */
#include "platform/sdl/TurnedSurface.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
// Says only that the compiler can build the AVX2 code; whether it runs is decided in turnSurface()
// by asking the processor.
#define FW_TURN_AVX2 1
#endif

namespace platform {
namespace {
// With y pointing down, a positive angle turns clockwise: at 90 degrees a point one to the right
// of the centre lands one below it.
void turn(double x, double y, double sine, double cosine, SDL_FPoint center, double& tx, double& ty) {
    x -= center.x;
    y -= center.y;
    tx = cosine * x - sine * y + center.x;
    ty = sine * x + cosine * y + center.y;
}
}  // namespace

// Returns false for whole quarter turns, 0 included, and leaves `rect`, `cosine` and `sine`
// untouched, so the caller must draw those another way.
bool turnedRect(int width, int height, double angle, SDL_FPoint center, SDL_Rect& rect, double& cosine,
                double& sine) {
    // The cast drops the fraction, so the comparison holds only for multiples of 90: 180 gives 2
    // and 2.0, while 45 gives 0 and 0.5.
    const int quarters = static_cast<int>(angle / 90);
    if (quarters == angle / 90) return false;
    const double radians = angle * (std::numbers::pi / 180.0);
    const double s = std::sin(radians), c = std::cos(radians);
    // The box of the corner pixels' centres.
    double x[4], y[4];
    turn(0.5, 0.5, s, c, center, x[0], y[0]);
    turn(width - 0.5, 0.5, s, c, center, x[1], y[1]);
    turn(0.5, height - 0.5, s, c, center, x[2], y[2]);
    turn(width - 0.5, height - 0.5, s, c, center, x[3], y[3]);
    // Rounded outwards to whole pixels. A picture of 2 by 2 turned by 45 degrees about (1, 1) has
    // its corner centres between about 0.29 and 1.71 both ways, giving a box from 0 to 2.
    const int left = static_cast<int>(std::floor(std::min(std::min(x[0], x[1]), std::min(x[2], x[3]))));
    const int right = static_cast<int>(std::ceil(std::max(std::max(x[0], x[1]), std::max(x[2], x[3]))));
    const int top = static_cast<int>(std::floor(std::min(std::min(y[0], y[1]), std::min(y[2], y[3]))));
    const int bottom = static_cast<int>(std::ceil(std::max(std::max(y[0], y[1]), std::max(y[2], y[3]))));
    rect = {left, top, right - left, bottom - top};
    // Clockwise on screen: the source is sampled the other way round.
    sine = -s;
    cosine = c;
    return true;
}

namespace {
#if defined(__SSE2__)
// (d * e) >> 16 for 16-bit lanes, d signed, e read as unsigned 16 bits: the signed high
// product is short by d where e's top bit is set.
inline __m128i scaled(__m128i d, __m128i e, __m128i eTop) {
    // For d 100 and e 0xc000 (three quarters), e reads as -16384 and the high product is -25;
    // adding d gives the 75 wanted.
    return _mm_add_epi16(_mm_mulhi_epi16(d, e), _mm_and_si128(d, eTop));
}

// Two turned pixels, each from its texels in a row and the row below (two ARGB pixels a row,
// widened to 16 bits a channel); `ex`, `ey`: the fractions, each over its pixel's four lanes.
inline __m128i filtered(__m128i topA, __m128i bottomA, __m128i topB, __m128i bottomB, __m128i ex,
                        __m128i ey) {
    const __m128i zero = _mm_setzero_si128();
    // The shift spreads the top bit over the lane: all ones where `scaled` must add d back, zero
    // elsewhere.
    const __m128i exTop = _mm_srai_epi16(ex, 15), eyTop = _mm_srai_epi16(ey, 15);
    // Regrouped by side: `top0` holds the left texels of both pixels and `top1` the right ones, so
    // one subtraction serves both.
    const __m128i top0 = _mm_unpacklo_epi64(topA, topB), top1 = _mm_unpackhi_epi64(topA, topB);
    const __m128i bottom0 = _mm_unpacklo_epi64(bottomA, bottomB),
                  bottom1 = _mm_unpackhi_epi64(bottomA, bottomB);
    const __m128i mask = _mm_set1_epi16(0xff);
    // Blends left to right within each row first; the two results are then blended downwards by
    // `ey`.
    const __m128i t1 = _mm_and_si128(_mm_add_epi16(scaled(_mm_sub_epi16(top1, top0), ex, exTop), top0), mask);
    const __m128i t2 =
        _mm_and_si128(_mm_add_epi16(scaled(_mm_sub_epi16(bottom1, bottom0), ex, exTop), bottom0), mask);
    const __m128i out = _mm_and_si128(_mm_add_epi16(scaled(_mm_sub_epi16(t2, t1), ey, eyTop), t1), mask);
    // Both pixels end up in the low eight bytes, the first one lowest.
    return _mm_packus_epi16(out, zero);
}
#endif

#if defined(FW_TURN_AVX2)
// `scaled` over sixteen lanes, working out the top-bit mask itself.
__attribute__((target("avx2"))) inline __m256i scaledWide(__m256i d, __m256i e) {
    return _mm256_add_epi16(_mm256_mulhi_epi16(d, e), _mm256_and_si256(d, _mm256_srai_epi16(e, 15)));
}

// Four fractions, each over its pixel's four lanes.
__attribute__((target("avx2"))) inline __m256i lanes(__m128i f) {
    // Expects the upper half of each fraction to be zero: 0x0000abcd becomes 0xabcdabcd, and the
    // unpacking doubles that to cover four channels.
    f = _mm_or_si128(f, _mm_slli_epi32(f, 16));
    return _mm256_set_m128i(_mm_unpackhi_epi32(f, f), _mm_unpacklo_epi32(f, f));
}

// Four pixels of a row a step, where the processor has AVX2: their texels gathered, the
// filtering as `filtered` does it over sixteen lanes. Returns how many pixels it did; `sdx`,
// `sdy` move on as far.
__attribute__((target("avx2"))) int turnFours(const uint32_t* source, int rowStep, int lastX, int lastY,
                                              uint32_t* out, int width, int& sdx, int& sdy, int icos,
                                              int isin) {
    // The four pixels lie 0, 1, 2 and 3 steps on from the current position.
    const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i stepX = _mm_mullo_epi32(steps, _mm_set1_epi32(icos)),
                  stepY = _mm_mullo_epi32(steps, _mm_set1_epi32(isin));
    const __m128i minusOne = _mm_set1_epi32(-1), rightmost = _mm_set1_epi32(lastX),
                  lowest = _mm_set1_epi32(lastY), row = _mm_set1_epi32(rowStep),
                  low16 = _mm_set1_epi32(0xffff);
    // A gather returns left and right texels in pairs; this order puts the four left ones in the
    // low half and the four right ones in the high half.
    const __m256i firstsThenSeconds = _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7);
    const __m256i mask = _mm256_set1_epi16(0xff);
    int x = 0;
    // The position advances in the loop header, so the `continue`s below keep it in step with x.
    // Up to three pixels remain for the loops that follow.
    for (; x + 4 <= width; x += 4, sdx += 4 * icos, sdy += 4 * isin) {
        const __m128i sx = _mm_add_epi32(_mm_set1_epi32(sdx), stepX),
                      sy = _mm_add_epi32(_mm_set1_epi32(sdy), stepY);
        // The arithmetic shift rounds down, so a position just left of the picture gives -1 and
        // counts as outside, not as column 0.
        const __m128i dx = _mm_srai_epi32(sx, 16), dy = _mm_srai_epi32(sy, 16);
        // The last column and row count as outside too, because the texel to the right and the one
        // below are read as well.
        const __m128i inside =
            _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi32(dx, minusOne), _mm_cmpgt_epi32(dy, minusOne)),
                          _mm_and_si128(_mm_cmplt_epi32(dx, rightmost), _mm_cmplt_epi32(dy, lowest)));
        if (_mm_movemask_epi8(inside) == 0) continue;
        // A pixel sampling outside reads the first texels meanwhile, and stays clear.
        const __m128i at = _mm_and_si128(inside, _mm_add_epi32(_mm_mullo_epi32(dy, row), dx));
        // Each 64-bit element takes in a texel and its right neighbour; the scale of 4 makes `at`
        // an index in texels.
        const __m256i top = _mm256_i32gather_epi64(reinterpret_cast<const long long*>(source), at, 4);
        const __m256i bottom =
            _mm256_i32gather_epi64(reinterpret_cast<const long long*>(source), _mm_add_epi32(at, row), 4);
        const __m256i any = _mm256_or_si256(top, bottom);
        if (_mm256_testz_si256(any, any)) continue;  // clear texels all round: clear pixels
        const __m256i topSplit = _mm256_permutevar8x32_epi32(top, firstsThenSeconds);
        const __m256i bottomSplit = _mm256_permutevar8x32_epi32(bottom, firstsThenSeconds);
        const __m256i top0 = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(topSplit)),
                      top1 = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(topSplit, 1)),
                      bottom0 = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(bottomSplit)),
                      bottom1 = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(bottomSplit, 1));
        const __m256i ex = lanes(_mm_and_si128(sx, low16)), ey = lanes(_mm_and_si128(sy, low16));
        const __m256i t1 =
            _mm256_and_si256(_mm256_add_epi16(scaledWide(_mm256_sub_epi16(top1, top0), ex), top0), mask);
        const __m256i t2 = _mm256_and_si256(
            _mm256_add_epi16(scaledWide(_mm256_sub_epi16(bottom1, bottom0), ex), bottom0), mask);
        const __m256i four =
            _mm256_and_si256(_mm256_add_epi16(scaledWide(_mm256_sub_epi16(t2, t1), ey), t1), mask);
        const __m128i pixels =
            _mm_packus_epi16(_mm256_castsi256_si128(four), _mm256_extracti128_si256(four, 1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_and_si128(pixels, inside));
    }
    return x;
}
#endif
}  // namespace

// Writes the box at the top left of `to`, which must hold at least `rect.w` by `rect.h` pixels.
// Both surfaces need four bytes a pixel. `rect`, `cosine` and `sine` must come from one
// turnedRect() call with the same size and centre, or the samples miss the picture.
void turnSurface(const SDL_Surface* from, int width, int height, SDL_Surface* to, const SDL_Rect& rect,
                 double cosine, double sine, SDL_FPoint center, bool flipX, bool flipY) {
    struct Pixel {
        uint8_t c[4];
    };
    // 65536 stands for one texel: the upper 16 bits of a position are the texel, the lower 16 the
    // fraction towards the next.
    const int isin = static_cast<int>(sine * 65536.0), icos = static_cast<int>(cosine * 65536.0);
    const int lastX = width - 1, lastY = height - 1;
    const int cx = static_cast<int>(center.x * 65536.0), cy = static_cast<int>(center.y * 65536.0);
    // Texel centres lie at halves. Taking half off makes a sample at 3.75 into 3.25: texel 3, with
    // a quarter of texel 4.
    constexpr int kHalf = 1 << 15;
    const int rowStep = from->pitch / 4;
    const auto* source = static_cast<const uint8_t*>(from->pixels);
#if defined(FW_TURN_AVX2)
    const bool fours = __builtin_cpu_supports("avx2");
#endif
    for (int y = 0; y < rect.h; ++y) {
        auto* out = reinterpret_cast<Pixel*>(static_cast<uint8_t*>(to->pixels) +
                                             static_cast<std::ptrdiff_t>(y) * to->pitch);
        // The loops skip pixels that sample outside or among clear texels, so the row has to be
        // clear before they start.
        std::memset(out, 0, static_cast<std::size_t>(rect.w) * 4);
        // The start of a row is computed afresh from the centre of its first pixel, so the
        // rounding of the fixed-point steps does not build up from row to row.
        const double sx = rect.x + 0 + 0.5 - center.x;
        const double sy = rect.y + y + 0.5 - center.y;
        int sdx = static_cast<int>((icos * sx - isin * sy) + cx - kHalf);
        int sdy = static_cast<int>((isin * sx + icos * sy) + cy - kHalf);
        int x = 0;
#if defined(FW_TURN_AVX2)
        if (!flipX && !flipY && fours)
            x = turnFours(reinterpret_cast<const uint32_t*>(source), rowStep, lastX, lastY,
                          reinterpret_cast<uint32_t*>(out), rect.w, sdx, sdy, icos, isin);
        // turnFours() moved the position on but not this pointer; x is 0 if it did not run.
        out += x;
#endif
#if defined(__SSE2__)
        if (!flipX && !flipY) {
            // Two pixels a step (mirrored copies, which swap the texels, take the loop below); a
            // pixel sampling outside stays clear and reads its neighbour's texels meanwhile.
            const auto texels = [&](int dx, int dy) {
                return reinterpret_cast<const uint32_t*>(source +
                                                         static_cast<std::ptrdiff_t>(dy) * from->pitch) +
                       dx;
            };
            const auto inside = [&](int dx, int dy) {
                return dx > -1 && dy > -1 && dx < lastX && dy < lastY;
            };
            for (; x + 2 <= rect.w; x += 2, sdx += 2 * icos, sdy += 2 * isin, out += 2) {
                // The second pixel lies one step further on, and its texel is found from the full
                // position, since the fractions may carry.
                const int ax = sdx >> 16, ay = sdy >> 16, bx = (sdx + icos) >> 16, by = (sdy + isin) >> 16;
                const bool a = inside(ax, ay), b = inside(bx, by);
                if (!a && !b) continue;
                // An outside pixel borrows its neighbour's address, so each load stays within the
                // picture; at least one of the two is inside here.
                const uint32_t* pa = texels(a ? ax : bx, a ? ay : by);
                const uint32_t* pb = texels(b ? bx : ax, b ? by : ay);
                const __m128i topA = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa)),
                              bottomA = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pa + rowStep)),
                              topB = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb)),
                              bottomB = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pb + rowStep));
                // Clear texels all round turn to clear pixels, which the row holds already.
                if (_mm_movemask_epi8(
                        _mm_cmpeq_epi8(_mm_or_si128(_mm_or_si128(topA, bottomA), _mm_or_si128(topB, bottomB)),
                                       _mm_setzero_si128())) == 0xffff)
                    continue;
                // The cast keeps the 16 bits of the fraction though the value may turn negative;
                // `scaled` reads it as unsigned again.
                const __m128i ex =
                    _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(sdx & 0xffff)),
                                       _mm_set1_epi16(static_cast<short>((sdx + icos) & 0xffff)));
                const __m128i ey =
                    _mm_unpacklo_epi64(_mm_set1_epi16(static_cast<short>(sdy & 0xffff)),
                                       _mm_set1_epi16(static_cast<short>((sdy + isin) & 0xffff)));
                const __m128i zero = _mm_setzero_si128();
                const __m128i pixels =
                    filtered(_mm_unpacklo_epi8(topA, zero), _mm_unpacklo_epi8(bottomA, zero),
                             _mm_unpacklo_epi8(topB, zero), _mm_unpacklo_epi8(bottomB, zero), ex, ey);
                uint32_t two[2];
                _mm_storel_epi64(reinterpret_cast<__m128i*>(two), pixels);
                // Written one by one, since a pixel that borrowed texels holds a meaningless
                // result and must stay clear.
                if (a) std::memcpy(out, &two[0], 4);
                if (b) std::memcpy(out + 1, &two[1], 4);
            }
        }
#endif
        // Takes the pixels left at the end of a row, whole rows of mirrored copies, and everything
        // where SSE2 is not available.
        for (; x < rect.w; ++x, sdx += icos, sdy += isin, ++out) {
            int dx = sdx >> 16, dy = sdy >> 16;
            if (flipX) dx = lastX - dx;
            if (flipY) dy = lastY - dy;
            if (dx <= -1 || dy <= -1 || dx >= lastX || dy >= lastY) continue;
            const auto* p =
                reinterpret_cast<const Pixel*>(source + static_cast<std::ptrdiff_t>(dy) * from->pitch) + dx;
            // Copies, so that the swaps below leave the source untouched.
            Pixel c00 = p[0], c01 = p[1], c10 = p[rowStep], c11 = p[rowStep + 1];
            if (flipX) {
                std::swap(c00, c01);
                std::swap(c10, c11);
            }
            if (flipY) {
                std::swap(c00, c10);
                std::swap(c01, c11);
            }
            const int ex = sdx & 0xffff, ey = sdy & 0xffff;
            for (int k = 0; k < 4; ++k) {
                // With 10 and 30 above, 50 and 50 below, a quarter across and half down: the top
                // gives 10 + 5 = 15, the bottom 50, and the pixel 15 + 17 = 32, the shift rounding
                // 17.5 down.
                const int t1 = ((((c01.c[k] - c00.c[k]) * ex) >> 16) + c00.c[k]) & 0xff;
                const int t2 = ((((c11.c[k] - c10.c[k]) * ex) >> 16) + c10.c[k]) & 0xff;
                out->c[k] = static_cast<uint8_t>((((t2 - t1) * ey) >> 16) + t1);
            }
        }
    }
}

}  // namespace platform
