#include "engine/net/Http.hpp"

#include <vector>

#include "engine/net/Url.hpp"

namespace engine {
namespace {
struct HttpState {
    std::unique_ptr<HttpBackend> backend;
    // Refused before they reached the backend; they finish at the next poll like any other.
    std::vector<std::pair<HttpRequestPtr, std::string>> refused;
};
HttpState& state() {
    static HttpState s;
    return s;
}
}  // namespace

bool Http::schemeAllowed(std::string_view url, const HttpOptions& options, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    const auto u = Url::parse(url);
    if (!u || !u->isAbsolute()) return fail("not an absolute address: " + std::string(url));
    if (u->scheme == "https" || (u->scheme == "http" && options.allowHttp)) {
        if (u->host.empty()) return fail("no host in " + std::string(url));
        return true;
    }
    if (u->scheme == "file" && options.allowFile) return true;
    return fail("scheme \"" + u->scheme + "\" not allowed");
}

HttpRequestPtr Http::get(std::string url, HttpOptions options) {
    auto request = std::make_shared<HttpRequest>(std::move(url), std::move(options));
    auto& s = state();
    std::string why;
    if (!schemeAllowed(request->url(), request->options(), &why))
        s.refused.emplace_back(request, std::move(why));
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
    if (s.backend) s.backend->poll();
}

void Http::setBackend(std::unique_ptr<HttpBackend> backend) {
    state().backend = std::move(backend);
}

bool Http::hasBackend() {
    return state().backend != nullptr;
}

}  // namespace engine
