#include "platform/PlatformMain.hpp"

#include "platform/headless/HeadlessBackend.hpp"
#include "platform/net/Networking.hpp"
#include "platform/sdl/SdlBackend.hpp"
#include "platform/sdl/SoftwareScreenshooter.hpp"

namespace platform {

std::unique_ptr<engine::Backend> makeBackend(const engine::Options& options) {
    // Headless runs fetch through the same client as a window.
    installNetworking();
    if (options.headless) return std::make_unique<HeadlessBackend>(&SoftwareScreenshooter::shoot);
    return std::make_unique<SdlBackend>();
}

}  // namespace platform
