/*
 * Stores the outcome of one fetch and hands it out: finish() takes what the transfer brought,
 * turns a broken size, redirect or status rule into an error, and text(), bytes() and picture()
 * then read the stored body.
 */
#include "engine/net/HttpRequest.hpp"

#include "engine/net/Connectivity.hpp"
#include "engine/net/Http.hpp"
#include "engine/net/PictureDecoder.hpp"

namespace engine {

HttpRequest::HttpRequest(std::string url, HttpOptions options)
    : _url(std::move(url)), _options(std::move(options)) {}

// The view points into _body, so it must not outlive the request.
std::string_view HttpRequest::text() const {
    return {reinterpret_cast<const char*>(_body.data()), _body.size()};
}

std::span<const uint8_t> HttpRequest::bytes() const {
    return _body;
}

PictureResult HttpRequest::picture() const {
    if (!_done) return fail("request not finished");
    if (failed()) return fail(_error);
    return PictureDecoder::decodeChecked(_body);
}

void HttpRequest::finish(long status, std::vector<uint8_t> body, std::string error,
                         std::string effectiveUrl) {
    // The first outcome stands; a second call changes nothing.
    if (_done) return;
    _done = true;
    _status = status;
    _body = std::move(body);
    _effectiveUrl = effectiveUrl.empty() ? _url : std::move(effectiveUrl);
    // The backend enforces these too; checking here keeps the contract whatever the backend.
    if (error.empty() && _body.size() > _options.maxBytes)
        error = "body larger than " + std::to_string(_options.maxBytes) + " bytes";
    // The checks from size to status run while error is still empty, so the earliest reason is the
    // one reported.
    if (error.empty() && _effectiveUrl != _url) {
        if (auto allowed = Http::schemeAllowed(_effectiveUrl, _options); !allowed)
            error = "redirected to a refused address: " + allowed.error();
    }
    if (error.empty() && _status >= 400) error = "HTTP status " + std::to_string(_status);
    _error = std::move(error);
    // Whatever the outcome, the network may have come or gone: look again soon.
    if (_url.rfind("file:", 0) != 0) Connectivity::refresh();
}

}  // namespace engine
