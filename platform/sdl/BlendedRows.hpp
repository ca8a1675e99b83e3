#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// Blending ARGB8888 pixels over an XRGB or ARGB target as SDL's blit of a blended surface does
// on this machine: each channel source * alpha / 256 plus target * (255 - alpha) / 256 (each
// product truncated apart), the target's alpha as if the source's were 255; a clear pixel
// leaves the target, an opaque one replaces it.

// Blends `count` pixels of `from` over `to`.
void blendRow(const std::uint32_t* from, std::uint32_t* to, std::size_t count);

// Whether the SDL linked in blends exactly as blendRow does: SDL picks its blitter by CPU and
// build, so this is checked once, on pixels covering every alpha, before ours replaces it.
bool blendsAsSdl();

// Blends `count` pixels of `from`, faded by `alpha` below 255 (unfaded art is blendRow's: SDL
// blits it another way), over an XRGB target as
// SDL's generic blit of blended art with an alpha modulation does: the source's alpha times
// the fade over 255, the colour times that over 255, plus the target times what is left over
// 255, each truncated apart; the target's top byte cleared.
void blendFadedRow(const std::uint32_t* from, std::uint32_t* to, std::size_t count, std::uint8_t alpha);

// Whether the SDL linked in blends faded art into an XRGB target exactly as blendFadedRow does.
bool blendsFadedAsSdl();

}  // namespace platform
