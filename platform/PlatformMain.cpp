#include "platform/PlatformMain.hpp"

#include "platform/headless/HeadlessBackend.hpp"

namespace platform {

std::unique_ptr<engine::Backend> makeBackend(const engine::Options& options) {
    // The window backend arrives with the SDL front end; until then every run is headless.
    (void)options;
    return std::make_unique<HeadlessBackend>();
}

}  // namespace platform
