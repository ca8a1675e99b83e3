/*
 * Hands the engine its two networking parts, one for HTTP and one for pictures.
 */
#include "platform/net/Networking.hpp"

#include <memory>

#include "engine/net/Http.hpp"
#include "platform/net/CurlHttpBackend.hpp"
#include "platform/net/SdlPictureDecoder.hpp"

namespace platform {

CurlHttpBackend* installNetworking() {
    auto backend = std::make_unique<CurlHttpBackend>();
    // Read before the move below, which leaves `backend` null.
    CurlHttpBackend* raw = backend.get();
    engine::Http::setBackend(std::move(backend));
    engine::PictureDecoder::install(std::make_unique<SdlPictureDecoder>());
    return raw;
}

}  // namespace platform
