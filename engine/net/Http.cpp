#include "engine/net/Http.hpp"

#include "engine/core/Context.hpp"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/net/PictureWorker.hpp"
#include "engine/net/Url.hpp"
#include "engine/storage/Storage.hpp"

namespace engine {
namespace {
struct HttpState {
    std::unique_ptr<HttpBackend> backend;
    // Refused before they reached the backend; they finish at the next poll like any other.
    std::vector<std::pair<HttpRequestPtr, std::string>> refused;
    // Files of this machine (the embedded bucket, the thumbnail cache) are read at the next poll,
    // so they take one frame whatever the machine is busy with: a headless run replays exactly.
    std::vector<HttpRequestPtr> local;
};

void readLocal(HttpRequest& request) {
    const auto path = Url::toPath(request.url());
    if (!path) {
        request.finish(0, {}, "not a local file address: " + request.url(), {});
        return;
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(*path, ec);
    if (ec) {
        request.finish(0, {}, "cannot read " + path->string() + ": " + ec.message(), request.url());
        return;
    }
    const std::size_t cap = request.options().maxBytes;
    if (size > cap) {
        request.finish(0, {}, "body larger than " + std::to_string(cap) + " bytes", request.url());
        return;
    }
    // Through the storage's rules: a FIFO or a device at the address must not hang the frame.
    const auto bytes = Storage::readFile(*path, cap);
    if (!bytes) {
        request.finish(0, {}, "cannot read " + path->string() + ": " + bytes.error(), request.url());
        return;
    }
    request.finish(0, std::vector<uint8_t>(bytes->begin(), bytes->end()), {}, request.url());
}
HttpState& state() { return Context::current().get<HttpState>(); }
}  // namespace

Result<void> Http::schemeAllowed(std::string_view url, const HttpOptions& options) {
    const auto u = Url::parse(url);
    if (!u || !u->isAbsolute()) return fail("not an absolute address: " + std::string(url));
    if (u->scheme == "https" || (u->scheme == "http" && options.allowHttp)) {
        if (u->host.empty()) return fail("no host in " + std::string(url));
        return {};
    }
    if (u->scheme == "file" && options.allowFile) return {};
    return fail("scheme \"" + u->scheme + "\" not allowed");
}

HttpRequestPtr Http::get(std::string url, HttpOptions options) {
    auto request = std::make_shared<HttpRequest>(std::move(url), std::move(options));
    auto& s = state();
    if (auto allowed = schemeAllowed(request->url(), request->options()); !allowed)
        s.refused.emplace_back(request, allowed.error());
    else if (request->url().rfind("file:", 0) == 0)
        s.local.push_back(request);
    else if (!s.backend)
        s.refused.emplace_back(request, "no HTTP backend installed");
    else
        s.backend->start(request);
    return request;
}

void Http::poll() {
    auto& s = state();
    if (!s.refused.empty()) {
        auto refused = std::move(s.refused);
        s.refused.clear();
        for (auto& [request, why] : refused)
            request->finish(0, {}, std::move(why), {});
    }
    if (!s.local.empty()) {
        auto local = std::move(s.local);
        s.local.clear();
        for (auto& request : local)
            readLocal(*request);
    }
    if (s.backend) s.backend->poll();
    // Pictures decoded from earlier downloads reach their owners at the same point.
    PictureWorker::poll();
}

// Replacing a backend destroys the one before it. With null installed, get() refuses whatever is
// not a local file.
void Http::setBackend(std::unique_ptr<HttpBackend> backend) {
    state().backend = std::move(backend);
}

bool Http::hasBackend() {
    return state().backend != nullptr;
}

void Http::shutdown() {
    auto& s = state();
    s.backend.reset();
    s.refused.clear();
    s.local.clear();
}

}  // namespace engine
