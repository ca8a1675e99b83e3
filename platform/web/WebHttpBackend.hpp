#pragma once
#include <memory>
#include <vector>

#include "engine/net/HttpBackend.hpp"

namespace platform {

// HTTP in the browser, on emscripten's fetch (the page's XMLHttpRequest). The browser calls
// back between frames; poll() hands the finished transfers to their requests, so game code
// sees them change inside Http::poll as on the desktop. The size cap ends a transfer whose
// announced or arrived length passes it; file:// addresses (the data folder) are read from the
// page's file system at the next poll. The browser's own trust store and redirect rules apply.
class WebHttpBackend : public engine::HttpBackend {
public:
    WebHttpBackend();
    ~WebHttpBackend() override;
    WebHttpBackend(const WebHttpBackend&) = delete;
    WebHttpBackend& operator=(const WebHttpBackend&) = delete;

    void start(const engine::HttpRequestPtr& request) override;
    void poll() override;

    // Whether the last network request got an answer from a server (any status): with the
    // browser's own online flag, what the connectivity check reports.
    static bool lastRequestReached();

    struct Transfer;

private:
    std::vector<std::shared_ptr<Transfer>> _active;
};

}  // namespace platform
