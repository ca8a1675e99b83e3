#include "platform/PlatformMain.hpp"

#include "platform/headless/HeadlessBackend.hpp"
#include "platform/net/Networking.hpp"
#include "platform/sdl/SdlBackend.hpp"
#include "platform/sdl/SoftwareScreenshooter.hpp"
#include "platform/video/MovieFrontEnd.hpp"

namespace platform {

std::unique_ptr<engine::Backend> makeBackend(const engine::Options& options) {
    // Headless runs fetch through the same client as a window.
    installNetworking();
    // The movie player stands in front of either, taking the screen while a movie plays.
    if (options.headless)
        return MovieFrontEnd::wrap(std::make_unique<HeadlessBackend>(&SoftwareScreenshooter::shoot), true);
    return MovieFrontEnd::wrap(std::make_unique<SdlBackend>(), false);
}

}  // namespace platform
