#pragma once
#include <SDL.h>

namespace platform {

// Turning ARGB pixels about a point as SDL's software renderer turns a texture it copies at an
// angle (bilinear, in 16.16 fixed point, the same arithmetic to the bit), into a buffer of ours:
// the renderer then copies the result straight, and no surface is made for it at each draw.

// Where a `width` x `height` copy turned by `angle` degrees (clockwise) about `center` (from
// its corner) lies, from the copy's corner, and the sine and cosine to turn it with. False for
// a multiple of a quarter turn, which SDL turns another way.
bool turnedRect(int width, int height, double angle, SDL_FPoint center, SDL_Rect& rect, double& cosine,
                double& sine);

// Turns the top left `width` x `height` of `from` into the top left `rect.w` x `rect.h` of `to`
// (cleared first); both ARGB8888.
void turnSurface(const SDL_Surface* from, int width, int height, SDL_Surface* to, const SDL_Rect& rect,
                 double cosine, double sine, SDL_FPoint center, bool flipX, bool flipY);

}  // namespace platform
