#include "platform/sdl/ArtParts.hpp"

#include <algorithm>
#include <cstdint>

namespace platform {
namespace {
enum class Kind : uint8_t { Empty, Mixed, Opaque };
struct Run {
    int left, right;
    Kind kind;
    bool operator==(const Run&) const = default;
};

// Runs of columns of one band by kind; runs too short to be worth a copy of their own join
// the mixed ones (a copy costs more than blending a few pixels).
void runsOf(const std::vector<Kind>& columns, int shortestOpaque, int shortestEmpty, std::vector<Run>& runs) {
    runs.clear();
    for (int x = 0; x < static_cast<int>(columns.size());) {
        int end = x;
        while (end < static_cast<int>(columns.size()) && columns[end] == columns[x])
            ++end;
        Kind kind = columns[x];
        if ((kind == Kind::Opaque && end - x < shortestOpaque) ||
            (kind == Kind::Empty && end - x < shortestEmpty))
            kind = Kind::Mixed;
        if (!runs.empty() && runs.back().kind == kind)
            runs.back().right = end;
        else
            runs.push_back({x, end, kind});
        x = end;
    }
}

bool split(SDL_Surface* argb, int bandRows, int shortestOpaque, int shortestEmpty,
           std::vector<ArtPart>& parts) {
    parts.clear();
    const int w = argb->w, h = argb->h;
    std::vector<uint8_t> least(static_cast<std::size_t>(w)), most(static_cast<std::size_t>(w));
    std::vector<Kind> columns(static_cast<std::size_t>(w));
    std::vector<Run> runs, previous;
    std::size_t previousFirst = 0;  // the parts of the band before
    for (int top = 0; top < h; top += bandRows) {
        const int bottom = std::min(h, top + bandRows);
        std::fill(least.begin(), least.end(), uint8_t{255});
        std::fill(most.begin(), most.end(), uint8_t{0});
        for (int y = top; y < bottom; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                static_cast<std::ptrdiff_t>(y) * argb->pitch);
            for (int x = 0; x < w; ++x) {
                const auto a = static_cast<uint8_t>(row[x] >> 24);
                least[x] = std::min(least[x], a);
                most[x] = std::max(most[x], a);
            }
        }
        for (int x = 0; x < w; ++x)
            columns[x] = most[x] == 0 ? Kind::Empty : least[x] == 255 ? Kind::Opaque : Kind::Mixed;
        runsOf(columns, shortestOpaque, shortestEmpty, runs);
        if (runs == previous) {
            // The same runs as the band above: its parts grow down.
            for (std::size_t i = previousFirst; i < parts.size(); ++i)
                parts[i].rect.h = bottom - parts[i].rect.y;
            continue;
        }
        previousFirst = parts.size();
        for (const Run& r : runs)
            if (r.kind != Kind::Empty)
                parts.push_back({{r.left, top, r.right - r.left, bottom - top}, r.kind == Kind::Opaque});
        if (parts.size() > kMostArtParts) return false;
        std::swap(previous, runs);
    }
    return true;
}
}  // namespace

bool splitArt(SDL_Surface* argb, std::vector<ArtPart>& parts) {
    if (!argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888 || argb->w <= 0 || argb->h <= 0)
        return false;
    SDL_LockSurface(argb);
    // Fine bands first, coarser ones when fine ones take too many parts.
    bool done =
        split(argb, 16, 48, 32, parts) || split(argb, 32, 96, 64, parts) || split(argb, 64, 192, 128, parts);
    SDL_UnlockSurface(argb);
    if (!done) parts.clear();
    return done;
}

}  // namespace platform
