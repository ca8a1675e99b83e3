#include "game/controller/Game.hpp"

namespace game {

void Game::wireTitleNavigation() {}
void Game::wireGameOverShop() {}

}  // namespace game
