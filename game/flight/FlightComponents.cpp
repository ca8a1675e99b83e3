/*
 * Adds the flight component types to the engine's registry, each under a name equal to its class
 * name.
 */
#include "game/flight/FlightComponents.hpp"

#include "engine/scene/ComponentRegistry.hpp"
#include "game/flight/Background.hpp"
#include "game/flight/Flimbo.hpp"
#include "game/flight/Ground.hpp"
#include "game/flight/Obstacle.hpp"
#include "game/flight/ObstacleManager.hpp"
#include "game/flight/Player.hpp"
#include "game/flight/PlayerAnimator.hpp"
#include "game/flight/ScreenShake.hpp"

namespace game {

// Nothing registers itself, so a new flight component needs its own line here. The names are plain
// strings: renaming a class does not change the name it is registered under.
void registerFlightComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::add<Player>("Player");
    ComponentRegistry::add<PlayerAnimator>("PlayerAnimator");
    ComponentRegistry::add<ObstacleManager>("ObstacleManager");
    ComponentRegistry::add<Obstacle>("Obstacle");
    ComponentRegistry::add<Ground>("Ground");
    ComponentRegistry::add<Background>("Background");
    ComponentRegistry::add<Flimbo>("Flimbo");
    ComponentRegistry::add<ScreenShake>("ScreenShake");
}

}  // namespace game
