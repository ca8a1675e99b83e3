/*
 * Keeps rectangles as edges, so union, overlap and intersection are plain minimums and maximums,
 * and converts them to and from SDL_Rect.
 */
#pragma once
#include <SDL.h>
#include <algorithm>
#include <climits>
#include <cstdint>

namespace platform {

// A rectangle of whole screen pixels by its edges (right and bottom exclusive); empty unless
// left < right and top < bottom.
struct PixelBox {
    // Inverted extremes let the first add take the other box's edges unchanged.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;

    bool empty() const { return left >= right || top >= bottom; }
    // Widened before multiplying: 50000 x 50000 does not fit an int.
    int64_t pixels() const { return empty() ? 0 : int64_t{right - left} * (bottom - top); }
    void add(const PixelBox& b) {
        if (b.empty()) return;
        left = std::min(left, b.left);
        top = std::min(top, b.top);
        right = std::max(right, b.right);
        bottom = std::max(bottom, b.bottom);
    }
    bool overlaps(const PixelBox& b) const {
        // Boxes that only share an edge do not overlap.
        return !empty() && !b.empty() && left < b.right && b.left < right && top < b.bottom && b.top < bottom;
    }
    bool holds(const PixelBox& b) const {
        return b.empty() || (left <= b.left && top <= b.top && right >= b.right && bottom >= b.bottom);
    }
    PixelBox within(const PixelBox& b) const {
        // Boxes apart give crossed edges, which count as empty: 0..10 within 20..30 has left 20,
        // right 10.
        return {std::max(left, b.left), std::max(top, b.top), std::min(right, b.right),
                std::min(bottom, b.bottom)};
    }
    SDL_Rect rect() const {
        return empty() ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{left, top, right - left, bottom - top};
    }
    static PixelBox of(const SDL_Rect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }
    // Compares edges, so two empty boxes can differ.
    bool operator==(const PixelBox&) const = default;
};

}  // namespace platform
