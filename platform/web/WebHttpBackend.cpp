/*
 * Carries HTTP requests over the browser's fetch and reads file: addresses itself. start() makes a
 * Transfer, whose address the fetch callbacks get back as userData; they record status, body or
 * error in it. poll() is the one place that finishes a request and drops its transfer, so results
 * reach the game only from there. s_lastReached is shared by all network transfers and set by the
 * callbacks; local files leave it alone.
 */
#include "platform/web/WebHttpBackend.hpp"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/net/Url.hpp"

namespace platform {
namespace {
// Starts true, so that the connectivity check does not report a failure before a request has been
// made.
bool s_lastReached = true;
}

struct WebHttpBackend::Transfer {
    // Weak, so the transfer does not keep its request alive: once the last handle outside is
    // dropped, poll() cancels it.
    std::weak_ptr<engine::HttpRequest> request;
    std::string url;
    engine::HttpOptions options;
    emscripten_fetch_t* fetch = nullptr;  // open until the transfer is handed on or cancelled
    bool local = false;                    // file://: read at the next poll
    bool done = false;
    bool overCap = false;
    long status = 0;
    std::vector<uint8_t> body;
    std::string error;
};

namespace {
using Transfer = WebHttpBackend::Transfer;

std::string tooLarge(const Transfer& t) {
    return "body larger than " + std::to_string(t.options.maxBytes) + " bytes";
}

// Copies the body, because the fetch's own buffer goes when the fetch is closed. The cap is
// inclusive: with maxBytes 1000, a body of 1000 bytes is copied and one of 1001 only sets overCap.
void takeBody(Transfer& t, const emscripten_fetch_t* f) {
    if (f->numBytes > t.options.maxBytes) {
        t.overCap = true;
        return;
    }
    if (f->data && f->numBytes > 0)
        t.body.assign(reinterpret_cast<const uint8_t*>(f->data),
                      reinterpret_cast<const uint8_t*>(f->data) + f->numBytes);
}

void onSuccess(emscripten_fetch_t* f) {
    auto* t = static_cast<Transfer*>(f->userData);
    t->status = f->status;
    takeBody(*t, f);
    if (t->overCap) t->error = tooLarge(*t);
    t->done = true;
    s_lastReached = true;
}

void onError(emscripten_fetch_t* f) {
    auto* t = static_cast<Transfer*>(f->userData);
    t->status = f->status;
    // A request that got no answer has status 0 and takes the other branch.
    if (f->status >= 400) {
        // The server answered; HttpRequest turns the status into the error and keeps the body.
        takeBody(*t, f);
        if (t->overCap) t->error = tooLarge(*t);
        s_lastReached = true;
    } else {
        t->error = "cannot reach " + t->url + " (no connection, refused by the browser, or no answer in time)";
        s_lastReached = false;
    }
    t->done = true;
}

// Only sets a flag; poll() closes the fetch. totalBytes is 0 when the server announces no length,
// and then the count of arrived bytes is what trips the cap.
void onProgress(emscripten_fetch_t* f) {
    auto* t = static_cast<Transfer*>(f->userData);
    // The announced length and what has arrived so far; poll() ends a transfer past the cap.
    if (f->totalBytes > t->options.maxBytes || f->dataOffset + f->numBytes > t->options.maxBytes)
        t->overCap = true;
}

void readLocal(Transfer& t) {
    // Set first, so that each early return below is also finished in the same poll.
    t.done = true;
    const auto path = engine::Url::toPath(t.url);
    if (!path) {
        t.error = "not a file address: " + t.url;
        return;
    }
    // Opened at the end so that tellg() gives the size, which is checked against the cap before
    // memory is taken for it.
    std::ifstream in(*path, std::ios::binary | std::ios::ate);
    if (!in) {
        t.error = "cannot open " + path->string();
        return;
    }
    const auto size = static_cast<std::size_t>(in.tellg());
    if (size > t.options.maxBytes) {
        t.error = tooLarge(t);
        return;
    }
    t.body.resize(size);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(t.body.data()), static_cast<std::streamsize>(size))) {
        t.body.clear();
        t.error = "cannot read " + path->string();
    }
}
}  // namespace

WebHttpBackend::WebHttpBackend() = default;

WebHttpBackend::~WebHttpBackend() {
    for (auto& t : _active)
        if (t->fetch) emscripten_fetch_close(t->fetch);
}

bool WebHttpBackend::lastRequestReached() {
    return s_lastReached;
}

void WebHttpBackend::start(const engine::HttpRequestPtr& request) {
    // On the heap, since the callbacks keep its raw address while _active grows and shrinks.
    auto t = std::make_shared<Transfer>();
    t->request = request;
    t->url = request->url();
    t->options = request->options();
    t->local = t->url.rfind("file:", 0) == 0;
    if (!t->local) {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.onsuccess = onSuccess;
        attr.onerror = onError;
        attr.onprogress = onProgress;
        attr.userData = t.get();
        // The connection's limit plus the minute a stalled transfer gets on the desktop.
        attr.timeoutMSecs = static_cast<unsigned long>(t->options.connectTimeoutSeconds + 60) * 1000UL;
        t->fetch = emscripten_fetch(&attr, t->url.c_str());
    }
    _active.push_back(std::move(t));
}

void WebHttpBackend::poll() {
    std::erase_if(_active, [](const std::shared_ptr<Transfer>& t) {
        auto request = t->request.lock();
        if (!request) {  // the last handle is gone: cancel
            if (t->fetch) emscripten_fetch_close(t->fetch);
            return true;
        }
        if (t->local) readLocal(*t);
        if (!t->done && t->overCap) {
            t->error = tooLarge(*t);
            t->body.clear();
            t->done = true;
        }
        if (!t->done) return false;
        if (t->fetch) emscripten_fetch_close(t->fetch);  // aborts one still loading past the cap
        // Cleared before the request is finished, so the closed fetch cannot be closed a second
        // time.
        t->fetch = nullptr;
        request->finish(t->status, std::move(t->body), std::move(t->error), t->url);
        return true;
    });
}

}  // namespace platform
