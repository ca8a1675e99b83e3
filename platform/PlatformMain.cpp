#include "platform/PlatformMain.hpp"

#include "platform/headless/HeadlessBackend.hpp"
#include "platform/net/Networking.hpp"

namespace platform {

std::unique_ptr<engine::Backend> makeBackend(const engine::Options& options) {
    // Headless runs fetch through the same client as a window.
    installNetworking();
    // The window backend arrives with the SDL front end; until then every run is headless.
    (void)options;
    return std::make_unique<HeadlessBackend>();
}

}  // namespace platform
