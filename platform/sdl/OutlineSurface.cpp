/*
 * Grows a glyph's alpha outwards by a round, soft-edged brush to make the white shape drawn behind
 * it as an outline. Each output pixel takes the largest brush-weighted alpha within reach.
 * OutlineBrush sorts its taps once into full-weight runs per row and rim groups of equal weight;
 * outlineSurface then answers the runs from precomputed row maxima and visits single taps only for
 * the rim. A brush depends on the radius alone, so one can serve many images.
 */
#include "platform/sdl/OutlineSurface.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace platform {

// Makes a new surface even when the format already matches, so the caller still owns the one
// passed in. Null comes back for null input or a failed conversion.
SurfacePtr asArgb(SDL_Surface* surface) {
    if (!surface) return nullptr;
    return SurfacePtr{SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0)};
}

OutlineBrush::OutlineBrush(int r) : radius(r) {
    if (r <= 0) return;
    taps.reserve(static_cast<std::size_t>(2 * r + 1) * static_cast<std::size_t>(2 * r + 1));
    // Indexed by dy + r; -1 marks a row with no full-weight tap.
    inside.assign(static_cast<std::size_t>(2 * r + 1), -1);
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            // Full weight up to r - 0.5 from the centre, fading to nothing at r + 0.5. For r = 2,
            // (1, 1) lies 1.41 away and is full, (2, 0) weighs 0.5, (2, 1) about 0.26, and (2, 2)
            // at 2.83 is dropped.
            const float weight = std::clamp(
                static_cast<float>(r) + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)),
                0.0f, 1.0f);
            if (weight <= 0) continue;
            taps.push_back({dx, dy, weight});
            if (weight >= 1) {
                // The weight falls with |dx|, so a row's full taps are one run about dx = 0.
                int& half = inside[static_cast<std::size_t>(dy + r)];
                half = std::max(half, std::abs(dx));
                continue;
            }
            // Exact comparison is enough: taps at mirrored offsets compute the same weight, and a
            // near miss would only add a group without changing the result. For r = 2 this leaves
            // two groups, of 4 and 8 taps.
            auto rim = std::find_if(rims.begin(), rims.end(), [&](const Rim& g) { return g.weight == weight; });
            if (rim == rims.end()) rim = rims.insert(rims.end(), Rim{weight, {}});
            rim->taps.emplace_back(dx, dy);
        }
}

SurfacePtr outlineSurface(SDL_Surface* white, int radius) {
    // Builds the brush for this one image; with many images at one radius, keep a brush and use
    // the other overload.
    return outlineSurface(white, OutlineBrush(radius));
}

SurfacePtr outlineSurface(SDL_Surface* white, const OutlineBrush& brush) {
    SurfacePtr source = asArgb(white);
    const int r = brush.radius;
    // With no radius the result is the converted image at its own size, without a border.
    if (!source || r <= 0) return source;
    const int w = source->w, h = source->h, ow = w + 2 * r, oh = h + 2 * r;
    SurfacePtr out{SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888)};
    if (!out) return nullptr;
    // The source's alpha with 2r clear pixels on every side: an output pixel's taps then all
    // land inside, output (x, y) centred on padded (x + r, y + r).
    const int pw = w + 4 * r, ph = h + 4 * r;
    const auto size = static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph);
    std::vector<uint8_t> alpha(size, 0);
    SDL_LockSurface(source.get());
    const auto* src = static_cast<const unsigned char*>(source->pixels);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(src + y * source->pitch);
        uint8_t* to = alpha.data() + static_cast<std::size_t>(y + 2 * r) * static_cast<std::size_t>(pw) + 2 * r;
        for (int x = 0; x < w; ++x)
            to[x] = static_cast<uint8_t>(row[x] >> 24);
    }
    SDL_UnlockSurface(source.get());
    // Running maxima along rows: runs[k] holds at each pixel the largest alpha within k of it.
    int widest = -1;
    for (int half : brush.inside)
        widest = std::max(widest, half);
    // Sized once, because rows below keeps pointers into these buffers.
    std::vector<std::vector<uint8_t>> runs(static_cast<std::size_t>(widest + 1));
    if (widest >= 0) runs[0] = alpha;
    for (int k = 1; k <= widest; ++k) {
        // Widening by one pixel a pass: the maximum within k is the largest of three neighbours'
        // maxima within k - 1. The row ends have one neighbour each and are handled apart.
        const std::vector<uint8_t>& before = runs[static_cast<std::size_t>(k - 1)];
        std::vector<uint8_t>& run = runs[static_cast<std::size_t>(k)];
        run.assign(size, 0);
        for (int y = 0; y < ph; ++y) {
            const uint8_t* b = before.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pw);
            uint8_t* to = run.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pw);
            to[0] = std::max(b[0], b[1]);
            for (int x = 1; x + 1 < pw; ++x)
                to[x] = std::max({b[x - 1], b[x], b[x + 1]});
            to[pw - 1] = std::max(b[pw - 2], b[pw - 1]);
        }
    }
    // A brush row with half-width 1 becomes a single lookup in runs[1] instead of three taps.
    std::vector<std::pair<const uint8_t*, std::ptrdiff_t>> rows;  // per inside row: its runs, dy
    for (int dy = -r; dy <= r; ++dy)
        if (const int half = brush.inside[static_cast<std::size_t>(dy + r)]; half >= 0)
            rows.emplace_back(runs[static_cast<std::size_t>(half)].data(), static_cast<std::ptrdiff_t>(dy) * pw);
    // Flat offsets into the padded alpha, in the same order as brush.rims, since the weight is
    // looked up by the same index.
    std::vector<std::vector<std::ptrdiff_t>> rimOffsets;
    for (const OutlineBrush::Rim& rim : brush.rims) {
        auto& offsets = rimOffsets.emplace_back();
        for (const auto& [dx, dy] : rim.taps)
            offsets.push_back(static_cast<std::ptrdiff_t>(dy) * pw + dx);
    }
    SDL_LockSurface(out.get());
    auto* dst = static_cast<unsigned char*>(out->pixels);
    for (int y = 0; y < oh; ++y) {
        auto* row = reinterpret_cast<Uint32*>(dst + y * out->pitch);
        for (int x = 0; x < ow; ++x) {
            const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(y + r) * pw + (x + r);
            uint8_t full = 0;
            for (const auto& [run, dy] : rows)
                full = std::max(full, run[at + dy]);
            // The rim weighs less than 1: nothing it reaches beats a full pixel.
            float a = static_cast<float>(full);
            // At 255 no rim tap can raise the result, so the inner part of a glyph skips the rim
            // entirely.
            if (full < 255)
                for (std::size_t g = 0; g < rimOffsets.size(); ++g) {
                    uint8_t most = 0;
                    for (const std::ptrdiff_t o : rimOffsets[g])
                        most = std::max(most, alpha[static_cast<std::size_t>(at + o)]);
                    // Weighing is monotonic, so the largest alpha gives the largest product.
                    a = std::max(a, static_cast<float>(most) * brush.rims[g].weight);
                }
            // Adding 0.5 rounds to nearest, and a is at most 255, so the cast stays within a byte.
            // Clear pixels stay white too, so filtering at the edge blends in no dark colour.
            row[x] = (static_cast<Uint32>(a + 0.5f) << 24) | 0x00ffffffu;
        }
    }
    SDL_UnlockSurface(out.get());
    return out;
}

}  // namespace platform
