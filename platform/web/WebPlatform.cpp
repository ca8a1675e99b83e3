/*
 * Installs the HTTP client and the picture decoder in the engine before it creates the backend, so
 * both are in place by the time the backend's init() runs.
 */
#include "platform/web/WebPlatform.hpp"

#include "engine/net/Http.hpp"
#include "engine/net/PictureDecoder.hpp"
#include "platform/net/SdlPictureDecoder.hpp"
#include "platform/web/WebBackend.hpp"
#include "platform/web/WebHttpBackend.hpp"

namespace platform {

std::unique_ptr<engine::Backend> makeWebBackend(const engine::Options& /*options*/) {
    engine::Http::setBackend(std::make_unique<WebHttpBackend>());
    engine::PictureDecoder::install(std::make_unique<SdlPictureDecoder>());
    return std::make_unique<WebBackend>();
}

}  // namespace platform
