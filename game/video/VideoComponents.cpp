/*
 * Ties each component class of the video screen to a registry name spelled exactly like the class,
 * all in one call.
 */
#include "game/video/VideoComponents.hpp"

#include "engine/scene/ComponentRegistry.hpp"
#include "game/video/TobbinTVMenu.hpp"
#include "game/video/VideoItem.hpp"
#include "game/video/VideoList.hpp"

namespace game {

void registerVideoComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::add<TobbinTVMenu>("TobbinTVMenu");
    ComponentRegistry::add<VideoList>("VideoList");
    ComponentRegistry::add<VideoItem>("VideoItem");
}

}  // namespace game
