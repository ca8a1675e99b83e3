#pragma once
#include <SDL.h>

#include <array>

#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// Surfaces over one block of ARGB pixels, one for each state of tinting and blending a copy can
// be drawn in. SDL makes a surface's blit map again (an allocation) whenever its state changes
// from the copy before, as it does when the glyphs of a label are drawn outlined in black and
// then filled in white; a copy blitted from the view of its own state finds the map kept.
class BlitViews {
public:
    // The view of `pixels` set to this tint and blending, as SDL's software renderer sets a
    // texture's surface for a copy; null when it cannot be made. Views of other pixels (or of a
    // block since made again elsewhere) are let go.
    SDL_Surface* view(SDL_Surface* pixels, SDL_Color tint, SDL_BlendMode blend);

private:
    void* _of = nullptr;  // the pixels viewed, as they were laid out
    int _w = 0, _h = 0, _pitch = 0;
    std::array<SurfacePtr, 8> _views;  // by colour mod, alpha mod, blending or not
};

}  // namespace platform
