#pragma once

namespace engine {

// Registers the engine's own component types under their template names. Safe to call twice.
void registerEngineComponents();

}  // namespace engine
