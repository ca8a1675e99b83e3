#pragma once
#include "engine/net/PictureDecoder.hpp"

namespace platform {

// PNG and JPEG through SDL_image, converted to RGBA; cut and shrunk with the sprites' filter.
class SdlPictureDecoder : public engine::PictureDecoder {
public:
    engine::PictureResult decode(std::span<const uint8_t> bytes) const override;
    engine::Picture fit(const engine::Picture& whole, engine::PixelRect source, int width,
                        int height) const override;
};

}  // namespace platform
