#pragma once
#include <SDL.h>
#include <vector>

namespace platform {

// Rectangles of ARGB art by what a copy of them does: opaque ones replace what is beneath,
// mixed ones blend, and what they leave out is wholly transparent. Bands of rows across the
// art, runs of columns along each, bands alike merged: the sky between the clouds, the air
// above the hills and the solid ground beneath their tops are not blended pixel by pixel.
struct ArtPart {
    SDL_Rect rect;
    bool opaque;
};

// The parts of the art, at most kMostArtParts of them; false when it would take more (a
// copy of the whole then blends it all).
constexpr std::size_t kMostArtParts = 48;
bool splitArt(SDL_Surface* argb, std::vector<ArtPart>& parts);

}  // namespace platform
