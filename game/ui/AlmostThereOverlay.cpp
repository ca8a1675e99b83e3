/*
 * Moves one linked object onto the lower edge of the visible area, keeping its x and depth.
 */
#include "game/ui/AlmostThereOverlay.hpp"

#include "engine/scene/GameObject.hpp"
#include "game/ui/ScreenDimension.hpp"

namespace game {

void AlmostThereOverlay::init() {
    if (engine::GameObject* line = copyright.get()) {
        const engine::Vec3 p = line->position();
        line->setPosition({p.x, ScreenDimension::screenBottom(), p.z});
    }
}

}  // namespace game
