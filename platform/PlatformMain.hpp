#pragma once
#include <memory>

#include "engine/app/Backend.hpp"
#include "engine/app/Options.hpp"

namespace platform {

// Registers the engine's own component types, then picks the backend the options ask for.
std::unique_ptr<engine::Backend> makeBackend(const engine::Options& options);

}  // namespace platform
