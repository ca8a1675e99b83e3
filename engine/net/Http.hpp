#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Result.hpp"
#include "engine/net/HttpBackend.hpp"
#include "engine/net/HttpOptions.hpp"
#include "engine/net/HttpRequest.hpp"

namespace engine {

// HTTP GET for the game. Requests finish only inside poll(), which the frame loop calls once
// per frame before the scene steps, so game code sees them change on the main thread only.
class Http {
public:
    // Starts a fetch. An address whose scheme the options do not allow, or a missing backend,
    // gives a request that fails at the next poll without touching the network.
    static HttpRequestPtr get(std::string url, HttpOptions options = {});
    static void poll();

    // Installed by the program at start; tests install the real one too.
    static void setBackend(std::unique_ptr<HttpBackend> backend);
    static bool hasBackend();
    // Drops the backend, joining its thread; requests still running finish as failed.
    static void shutdown();

    // https always; http and file only when the options allow them; fails with the reason when not.
    static Result<void> schemeAllowed(std::string_view url, const HttpOptions& options);
};

}  // namespace engine
