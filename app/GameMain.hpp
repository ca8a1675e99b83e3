#pragma once
#include "engine/app/Application.hpp"

// The composition root: the one place that knows the game, its local services and the engine
// together.
namespace app {

// The program's names and layers, as the engine needs them.
engine::Identity identity();
// Registers every component type the templates may name (the engine's own included), once per
// context.
void registerComponents();
// The game's entry points into the frame loop: registration, the scene with its services
// installed, the autopilot, script messages, and the services' teardown.
engine::GameHooks hooks();
// Takes out the local services installed with the scene, in a fixed order: their writers
// finish their files and join their threads. The program's end does this; tests call it before
// they remove a data folder.
void uninstallServices();

}  // namespace app
