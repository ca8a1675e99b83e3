/*
 * Adds ShopMenu to the engine's component registry under the name "ShopMenu".
 */
#include "game/shop/ShopComponents.hpp"

#include "engine/scene/ComponentRegistry.hpp"
#include "game/shop/ShopMenu.hpp"

namespace game {

void registerShopComponents() {
    engine::ComponentRegistry::add<ShopMenu>("ShopMenu");
}

}  // namespace game
