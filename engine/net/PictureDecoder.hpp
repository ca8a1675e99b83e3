#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/net/Picture.hpp"
#include "engine/render/PictureSprite.hpp"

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
    // The rectangle `source` (inside the picture) at width x height, averaging the pixels each
    // target pixel covers. Called on any thread.
    virtual Picture fit(const Picture& whole, PixelRect source, int width, int height) const;

    static void install(std::unique_ptr<PictureDecoder> decoder);
    // The size a PNG or JPEG header declares; none for other or broken data.
    static std::optional<PictureSize> headerSize(std::span<const uint8_t> bytes);
    // Checks format and size from the header, so an oversized picture is never decoded, and
    // that the data runs to the format's end, so a cut one is never taken for a picture.
    static PictureResult decodeChecked(std::span<const uint8_t> bytes);
    // The same with the given decoder, on any thread.
    static PictureResult decodeChecked(std::span<const uint8_t> bytes, const PictureDecoder* decoder);
    // The decoder installed in this context (null before install); the worker keeps it alive.
    static std::shared_ptr<const PictureDecoder> installedDecoder();
};

}  // namespace engine
