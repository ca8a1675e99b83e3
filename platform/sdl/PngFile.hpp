#pragma once
#include <string>

struct SDL_Surface;

namespace platform {

// Encodes the surface as PNG in memory and hands the bytes to the storage's rules for a file
// the user named (a device or a FIFO written in place, a regular file replaced whole).
bool writePngFile(SDL_Surface* surface, const std::string& file, std::string& error);

}  // namespace platform
