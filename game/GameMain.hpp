#pragma once
#include "engine/app/Application.hpp"

namespace game {

// Registers every component type the game's templates may name (the engine's own included).
void registerComponents();
// The game's entry points into the frame loop.
engine::GameHooks hooks();

}  // namespace game
