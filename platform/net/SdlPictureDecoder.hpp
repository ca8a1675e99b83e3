#pragma once
#include "engine/net/PictureDecoder.hpp"

namespace platform {

// PNG and JPEG through SDL_image, converted to RGBA.
class SdlPictureDecoder : public engine::PictureDecoder {
public:
    engine::PictureResult decode(std::span<const uint8_t> bytes) const override;
};

}  // namespace platform
