/*
 * Carries HTTP transfers between the main thread and one network thread. A Transfer goes from
 * start() through _incoming to run(), which drives it on the multi handle, then through _finished
 * to poll(), which completes its request. Both queues change hands under _mutex, while _active has
 * no lock, so start() and poll() belong on the same thread. Cancelling runs the other way: poll()
 * sets an atomic flag that the curl callbacks and run() look at.
 */
#include "platform/net/CurlHttpBackend.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "engine/core/Threads.hpp"
#include "platform/net/CurlLibrary.hpp"

namespace platform {
namespace {
using Clock = std::chrono::steady_clock;
long long nanosSince(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t).count();
}
// Lock-free maximum. A failed exchange reloads seen, so the loop ends once the slot holds value or
// more: with 5 stored, 8 replaces it and 3 is dropped without a write.
void raiseTo(std::atomic<long long>& slot, long long value) {
    long long seen = slot.load();
    while (value > seen && !slot.compare_exchange_weak(seen, value)) {
    }
}
}  // namespace

// Shared by _active and the network thread's lists, so it outlives whichever side lets go first.
// curl holds raw pointers to it and to errorBuffer, so it has to stay in place until release().
struct CurlHttpBackend::Transfer {
    // Set before the transfer is queued; read-only afterwards.
    std::string url;
    engine::HttpOptions options;
    // Weak, so the backend does not keep a request alive: poll() takes an expired one as
    // cancelled.
    std::weak_ptr<engine::HttpRequest> request;  // main thread only
    std::atomic<bool> cancelled{false};
    // Written by the network thread; read by the main thread once the transfer is finished.
    CURL* easy = nullptr;
    // curl uses this list without copying it, so it is freed only after the easy handle.
    curl_slist* resolve = nullptr;
    std::vector<uint8_t> body;
    bool overCap = false;
    long status = 0;
    std::string error;
    std::string effectiveUrl;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

namespace {
using TransferPtr = CurlHttpBackend::Transfer*;
}

CurlHttpBackend::CurlHttpBackend() : _curl(std::make_unique<CurlLibrary>()) {}

// _stop is set before the wake so that the woken thread sees it. The join lets run() give back its
// handles before the members are destroyed.
CurlHttpBackend::~CurlHttpBackend() {
    _stop = true;
    wake();
    if (_thread.joinable()) _thread.join();
}

void CurlHttpBackend::wake() {
    // Under the lock: the thread takes the multi handle away under it before cleaning it up.
    std::lock_guard lock(_mutex);
    // A wake that comes while libcurl is still loading may reach nobody. Nothing is lost, because
    // run() and failAll() look at _stop and _incoming before they wait.
    if (_multi)
        _curl->curl_multi_wakeup(static_cast<CURLM*>(_multi));
    else
        _idle.notify_all();
}

void CurlHttpBackend::start(const engine::HttpRequestPtr& request) {
    auto t = std::make_shared<Transfer>();
    t->url = request->url();
    t->options = request->options();
    t->request = request;
    _active.push_back(t);
    {
        std::lock_guard lock(_mutex);
        _incoming.push_back(std::move(t));
    }
    // The transfer is already queued here, so a new thread finds it on its first pass.
    if (!_thread.joinable())
        _thread = std::thread([this] {
            engine::nameThisThread("http");
            run();
        });
    else
        wake();
}

void CurlHttpBackend::poll() {
    const auto began = Clock::now();
    std::vector<std::shared_ptr<Transfer>> done;
    {
        // Swapping keeps the lock short and lets finish() run without it, so code reached from
        // there can call start() without a deadlock.
        std::lock_guard lock(_mutex);
        done.swap(_finished);
    }
    for (auto& t : done) {
        // Leaves _active first, so the sweep below cannot count a finished transfer as cancelled.
        _active.erase(std::remove(_active.begin(), _active.end(), t), _active.end());
        if (auto r = t->request.lock())
            r->finish(t->status, std::move(t->body), std::move(t->error), std::move(t->effectiveUrl));
    }
    bool cancelled = false;
    std::erase_if(_active, [&](const std::shared_ptr<Transfer>& t) {
        if (!t->request.expired()) return false;
        t->cancelled = true;
        cancelled = true;
        return true;
    });
    if (cancelled) wake();
    _longestPollNs = std::max(_longestPollNs, nanosSince(began));
}

CurlHttpBackend::Timings CurlHttpBackend::timings() const {
    return {static_cast<double>(_longestStepNs.load()) * 1e-9, static_cast<double>(_longestPollNs) * 1e-9};
}

std::size_t CurlHttpBackend::runningCount() const {
    return _running.load();
}

namespace {
// Returning less than n makes curl abort the transfer. With maxBytes 100 and 90 bytes held, a
// chunk of 10 is kept and one of 11 sets overCap and ends it.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<TransferPtr>(user);
    const size_t n = size * count;
    if (t->cancelled) return 0;
    // CURLOPT_MAXFILESIZE cannot see chunked or unannounced lengths; the real bytes are counted here.
    if (t->body.size() + n > t->options.maxBytes) {
        t->overCap = true;
        return 0;
    }
    t->body.insert(t->body.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
    return n;
}
// A nonzero result aborts. This reaches transfers that receive no data, for which onBody is not
// called.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<TransferPtr>(user)->cancelled ? 1 : 0;
}
// Redirects are checked against a list without file, so a server cannot send a transfer on to a
// local file. With http and file both allowed, the first URL gets "https,http,file" and redirects
// get "https,http".
std::string protocols(const engine::HttpOptions& o, bool includeFile) {
    std::string p = "https";
    if (o.allowHttp) p += ",http";
    if (includeFile && o.allowFile) p += ",file";
    return p;
}
// curl copies the string options, so the temporaries from protocols() may go at once; &t and
// errorBuffer are kept as pointers.
void configure(const CurlLibrary& curl, CURL* easy, CurlHttpBackend::Transfer& t) {
    const auto& o = t.options;
    curl.curl_easy_setopt(easy, CURLOPT_URL, t.url.c_str());
    curl.curl_easy_setopt(easy, CURLOPT_PRIVATE, &t);
    // Keeps curl from using signals for its timeouts, which do not suit a threaded program.
    curl.curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl.curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocols(o, true).c_str());
    curl.curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, protocols(o, false).c_str());
    curl.curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, o.maxRedirects > 0 ? 1L : 0L);
    curl.curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(o.maxRedirects));
    curl.curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, o.connectTimeoutSeconds);
    // A transfer that stalls for a minute is over; the game's own time limits are shorter.
    curl.curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
    curl.curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!o.caFile.empty()) {
        // CAINFO replaces the default bundle; the system folder keeps the public roots trusted.
        curl.curl_easy_setopt(easy, CURLOPT_CAINFO, o.caFile.c_str());
        if (const char* path = curl.curl_version_info(CURLVERSION_NOW)->capath)
            curl.curl_easy_setopt(easy, CURLOPT_CAPATH, path);
    }
    // No Accept-Encoding and no decoding: the cap counts the bytes that arrive.
    curl.curl_easy_setopt(easy, CURLOPT_HTTP_CONTENT_DECODING, 0L);
    curl.curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(o.maxBytes));
    curl.curl_easy_setopt(easy, CURLOPT_USERAGENT, "flying-wumpet");
    curl.curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl.curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    // Progress calls are off by default; without this onProgress would not run.
    curl.curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl.curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl.curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    for (const auto& entry : o.resolve)
        t.resolve = curl.curl_slist_append(t.resolve, entry.c_str());
    if (t.resolve) curl.curl_easy_setopt(easy, CURLOPT_RESOLVE, t.resolve);
}
// The handle has to leave the multi handle before its cleanup, and the resolve list goes last
// because the handle refers to it. The null check makes a second call harmless.
void release(const CurlLibrary& curl, CURLM* multi, CurlHttpBackend::Transfer& t) {
    if (!t.easy) return;
    curl.curl_multi_remove_handle(multi, t.easy);
    curl.curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    curl.curl_slist_free_all(t.resolve);
    t.resolve = nullptr;
}
}  // namespace

// Takes the place of the transfer loop on the network thread until _stop. The lock is held except
// while waiting, and poll() delivers these transfers with status 0 and the reason.
void CurlHttpBackend::failAll(const std::string& why) {
    std::unique_lock lock(_mutex);
    while (!_stop) {
        for (auto& t : _incoming) {
            t->error = why;
            if (!t->cancelled) _finished.push_back(std::move(t));
        }
        _incoming.clear();
        _idle.wait(lock, [this] { return _stop || !_incoming.empty(); });
    }
}

void CurlHttpBackend::run() {
    {
        CurlLibrary loaded = CurlLibrary::load();
        // A failed start is recorded like a failed load, so the one check below covers both.
        if (loaded.loaded && loaded.curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            loaded.loaded = false;
            loaded.error = "libcurl cannot start";
        }
        *_curl = std::move(loaded);
    }
    const CurlLibrary& curl = *_curl;
    if (!curl.loaded) return failAll(curl.error);
    auto* multi = curl.curl_multi_init();
    if (!multi) {
        curl.curl_global_cleanup();
        return failAll("libcurl cannot start");
    }
    {
        // Set only after the call table is complete: wake() uses the table from other threads as
        // soon as it sees _multi.
        std::lock_guard lock(_mutex);
        _multi = multi;
    }
    std::vector<std::shared_ptr<Transfer>> running;
    std::vector<std::shared_ptr<Transfer>> incoming, finished;
    while (!_stop) {
        {
            std::lock_guard lock(_mutex);
            incoming.swap(_incoming);
        }
        for (auto& t : incoming) {
            t->easy = curl.curl_easy_init();
            configure(curl, t->easy, *t);
            curl.curl_multi_add_handle(multi, t->easy);
            running.push_back(std::move(t));
        }
        incoming.clear();
        // Runs after the new transfers are added, so one cancelled while still queued is released
        // here too.
        std::erase_if(running, [&](const std::shared_ptr<Transfer>& t) {
            if (!t->cancelled) return false;
            release(curl, multi, *t);
            return true;
        });
        _running = running.size();

        int stillRunning = 0;
        const auto began = Clock::now();
        curl.curl_multi_perform(multi, &stillRunning);
        raiseTo(_longestStepNs, nanosSince(began));

        int queued = 0;
        while (CURLMsg* m = curl.curl_multi_info_read(multi, &queued)) {
            if (m->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl.curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &t);
            // Copied now, because the message is no longer valid once release() removes the
            // handle.
            const CURLcode code = m->data.result;
            curl.curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &t->status);
            if (char* effective = nullptr;
                curl.curl_easy_getinfo(t->easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
                t->effectiveUrl = effective;
            // overCap is tested first: curl reports the abort from onBody as a plain write error,
            // which would hide the real reason.
            if (t->overCap || code == CURLE_FILESIZE_EXCEEDED) {
                t->error = "body larger than " + std::to_string(t->options.maxBytes) + " bytes";
            } else if (code != CURLE_OK) {
                t->error = curl.curl_easy_strerror(code);
                if (t->errorBuffer[0]) t->error += std::string(": ") + t->errorBuffer;
            }
            release(curl, multi, *t);
            auto it =
                std::find_if(running.begin(), running.end(), [t](const auto& p) { return p.get() == t; });
            if (it != running.end()) {
                finished.push_back(std::move(*it));
                running.erase(it);
            }
        }
        _running = running.size();
        if (!finished.empty()) {
            std::lock_guard lock(_mutex);
            // A cancelled transfer has already left _active and has no request to finish, so it is
            // dropped.
            for (auto& t : finished)
                if (!t->cancelled) _finished.push_back(std::move(t));
        }
        finished.clear();
        // Sleeps until a socket is ready, wake() is called or 100 ms pass. A wakeup sent just
        // before the call still ends it at once.
        curl.curl_multi_poll(multi, nullptr, 0, 100, nullptr);
    }
    for (auto& t : running)
        release(curl, multi, *t);
    {
        std::lock_guard lock(_mutex);
        _multi = nullptr;
    }
    curl.curl_multi_cleanup(multi);
    curl.curl_global_cleanup();
}

}  // namespace platform
