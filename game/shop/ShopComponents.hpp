#pragma once

namespace game {

// Registers the shop's component types.
void registerShopComponents();

}  // namespace game
