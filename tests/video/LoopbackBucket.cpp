/*
 * Serves a folder over HTTPS on the local machine, from two servers with different certificates,
 * so that a client can be tried against one it trusts and one it does not. The servers run on
 * their own threads and log each request's path; a request for the held path waits there until it
 * is released. One mutex covers the log and the held path, which the test's thread and the server
 * threads share.
 */
#include "video/LoopbackBucket.hpp"

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include <httplib.h>

#include "support/Process.hpp"
#include "support/TestCertificate.hpp"

namespace test {
namespace {
using namespace std::chrono_literals;
namespace fs = std::filesystem;
}  // namespace

// Members are initialised in the order they are declared, and that order matters: the folder comes
// first, the certificates are written into it, and the servers then load them from their files.
struct LoopbackBucket::Impl {
    explicit Impl(fs::path folder)
        : dir(makeTempDir("fw-video-https")),
          trusted(makeTestCertificate(dir, "fw-video", "DNS:localhost,IP:127.0.0.1")),
          untrusted(makeTestCertificate(dir, "fw-video-untrusted", "DNS:localhost,IP:127.0.0.1")),
          server(trusted.certFile.c_str(), trusted.keyFile.c_str()),
          untrustedServer(untrusted.certFile.c_str(), untrusted.keyFile.c_str()) {
        for (httplib::SSLServer* s : {&server, &untrustedServer}) {
            s->set_mount_point("/", folder.string());
            // One request per connection: a kept-alive one would hold stop() for its time-out.
            s->set_keep_alive_max_count(1);
            // The path is logged before any waiting, so a test can see in requests() that a held
            // request has arrived. Unhandled then passes it on to the mounted folder.
            s->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
                {
                    std::lock_guard lock(mutex);
                    log.push_back(req.path);
                }
                std::unique_lock lock(mutex);
                // Waiting gives up the mutex, so the test can still read the log and call
                // release(). After 20 seconds the request goes on regardless, so a forgotten
                // release cannot block for good.
                if (req.path == heldPath) released.wait_for(lock, 20s, [this] { return heldPath.empty(); });
                return httplib::Server::HandlerResponse::Unhandled;
            });
        }
        // The system picks free ports. Binding happens before the threads start, so base() is
        // right as soon as the constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        untrustedPort = untrustedServer.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        untrustedThread = std::thread([this] { untrustedServer.listen_after_bind(); });
        // A stop before the listen loop runs would be lost, and the join would hang.
        while (!server.is_running() || !untrustedServer.is_running())
            std::this_thread::sleep_for(1ms);
    }
    // A held request is let go first, or stopping would have to wait for it. The threads are
    // joined before the folder is removed and the members they use are destroyed.
    ~Impl() {
        {
            std::lock_guard lock(mutex);
            heldPath.clear();
        }
        released.notify_all();
        server.stop();
        untrustedServer.stop();
        thread.join();
        untrustedThread.join();
        fs::remove_all(dir);
    }

    fs::path dir;
    TestCertificate trusted, untrusted;
    httplib::SSLServer server, untrustedServer;
    int port = 0, untrustedPort = 0;
    std::thread thread, untrustedThread;
    mutable std::mutex mutex;
    std::condition_variable released;
    std::vector<std::string> log;
    // One path at a time, with its leading slash as the request carries it; empty means that
    // nothing is held.
    std::string heldPath;
};

LoopbackBucket::LoopbackBucket(fs::path folder) : _impl(std::make_unique<Impl>(std::move(folder))) {}
// Defined here because the unique_ptr needs the complete Impl to delete it.
LoopbackBucket::~LoopbackBucket() = default;

// Uses the name localhost, which the certificate lists, and ends in a slash so that a relative
// path can be appended.
std::string LoopbackBucket::base() const {
    return "https://localhost:" + std::to_string(_impl->port) + "/";
}
std::string LoopbackBucket::untrustedBase() const {
    return "https://localhost:" + std::to_string(_impl->untrustedPort) + "/";
}
// The certificate is its own CA, so a client given this file accepts base() and refuses
// untrustedBase().
const std::string& LoopbackBucket::caFile() const {
    return _impl->trusted.certFile;
}

// Returns a copy, as server threads may add to the log at any time.
std::vector<std::string> LoopbackBucket::requests() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->log;
}
int LoopbackBucket::requestsFor(const std::string& path) const {
    std::lock_guard lock(_impl->mutex);
    int n = 0;
    for (const auto& p : _impl->log)
        n += p == path;
    return n;
}
void LoopbackBucket::clearRequests() {
    std::lock_guard lock(_impl->mutex);
    _impl->log.clear();
}
// Call it before the request is sent: one that has already passed the check is not stopped.
void LoopbackBucket::hold(const std::string& path) {
    std::lock_guard lock(_impl->mutex);
    _impl->heldPath = path;
}
void LoopbackBucket::release() {
    {
        std::lock_guard lock(_impl->mutex);
        _impl->heldPath.clear();
    }
    _impl->released.notify_all();
}

}  // namespace test
