#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/net/HttpOptions.hpp"
#include "engine/net/Picture.hpp"
#include "engine/routine/Routine.hpp"

namespace engine {

// One fetch. Created by Http::get and advanced by the engine between frames; every field
// changes only on the main thread, inside Http::poll. Dropping the last handle cancels it.
// A finished request has either an error (transport, scheme, size cap, or HTTP status 400 or
// more) or a body; a failed one may still carry the body the server sent with its status.
class HttpRequest {
public:
    HttpRequest(std::string url, HttpOptions options);

    const std::string& url() const { return _url; }
    const HttpOptions& options() const { return _options; }
    bool isDone() const { return _done; }
    bool failed() const { return _done && !_error.empty(); }
    // Empty while running and after success.
    const std::string& error() const { return _error; }
    // The HTTP status, 0 before an answer and for file:// addresses.
    long status() const { return _status; }
    // The address that answered, after redirects.
    const std::string& effectiveUrl() const { return _effectiveUrl; }
    std::string_view text() const;
    std::span<const uint8_t> bytes() const;
    // Decodes a PNG or JPEG body of at most Picture::kMaxSide on each side.
    PictureResult picture() const;

    // Called by Http::poll (main thread) when the backend reports the end.
    void finish(long status, std::vector<uint8_t> body, std::string error, std::string effectiveUrl);

private:
    std::string _url;
    HttpOptions _options;
    bool _done = false;
    long _status = 0;
    std::string _error;
    std::string _effectiveUrl;
    std::vector<uint8_t> _body;
};

using HttpRequestPtr = std::shared_ptr<HttpRequest>;

// co_await waitForRequest(r): resumes in the first frame after the request finished.
inline WaitUntil waitForRequest(HttpRequestPtr request) {
    return waitUntil([r = std::move(request)] { return r->isDone(); });
}

}  // namespace engine
