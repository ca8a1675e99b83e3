#pragma once
#include <memory>

#include "engine/app/Backend.hpp"
#include "engine/app/Options.hpp"

namespace platform {

// The browser's platform: the fetch client and SDL_image's picture decoder for the engine,
// then the web front end over SDL's canvas window.
std::unique_ptr<engine::Backend> makeWebBackend(const engine::Options& options);

}  // namespace platform
