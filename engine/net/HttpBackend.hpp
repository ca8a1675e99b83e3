#pragma once
#include "engine/net/HttpRequest.hpp"

namespace engine {

// Moves transfers on without blocking the frame. Both calls come from the main thread.
class HttpBackend {
public:
    virtual ~HttpBackend() = default;
    // Begins the transfer of a request whose address Http::get has already checked.
    virtual void start(const HttpRequestPtr& request) = 0;
    // Hands finished transfers to their requests (HttpRequest::finish) and cancels those whose
    // last handle is gone. Called once per frame; returns within a fraction of a millisecond.
    virtual void poll() = 0;
};

}  // namespace engine
