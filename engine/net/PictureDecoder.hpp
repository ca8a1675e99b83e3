#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/net/Picture.hpp"

namespace engine {

struct PictureSize {
    int width = 0;
    int height = 0;
};

// Turns PNG or JPEG bytes into RGBA. The engine reads only the header; a platform backend
// (SDL_image) does the decoding and is installed at start.
class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    // Called only with bytes whose header size is within Picture::kMaxSide.
    virtual PictureResult decode(std::span<const uint8_t> bytes) const = 0;

    static void install(std::unique_ptr<PictureDecoder> decoder);
    // The size a PNG or JPEG header declares; none for other or broken data.
    static std::optional<PictureSize> headerSize(std::span<const uint8_t> bytes);
    // Checks format and size from the header, so an oversized picture is never decoded, and
    // that the data runs to the format's end, so a cut one is never taken for a picture.
    static PictureResult decodeChecked(std::span<const uint8_t> bytes);
};

}  // namespace engine
