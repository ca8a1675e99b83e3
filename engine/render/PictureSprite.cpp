#include "engine/render/PictureSprite.hpp"

#include <atomic>

namespace engine {

std::shared_ptr<const PictureSprite> PictureSprite::make(Picture picture, float scale) {
    static std::atomic<uint64_t> last{0};  // an identity, not state: never reset, never reused
    auto sprite = std::make_shared<PictureSprite>();
    sprite->id = ++last;
    sprite->picture = std::move(picture);
    sprite->scale = scale > 0 ? scale : 1;
    return sprite;
}

}  // namespace engine
