#pragma once
#include <string>

#include "engine/core/Result.hpp"

struct SDL_Surface;

namespace platform {

// Encodes the surface as PNG in memory and hands the bytes to the storage's rules for a file
// the user named (a device or a FIFO written in place, a regular file replaced whole).
engine::Result<void> writePngFile(SDL_Surface* surface, const std::string& file);

}  // namespace platform
