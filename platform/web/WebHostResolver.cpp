// The browser build's connectivity check: a page cannot look names up, so the answer is the
// browser's online flag together with whether the last request reached a server.
#include <emscripten.h>

#include "engine/net/HostResolver.hpp"
#include "platform/web/WebHttpBackend.hpp"

namespace engine {

bool HostResolver::resolves(const std::string& /*host*/) {
    const bool online = EM_ASM_INT({ return (typeof navigator === 'undefined' || navigator.onLine) ? 1 : 0; }) != 0;
    return online && platform::WebHttpBackend::lastRequestReached();
}

}  // namespace engine
