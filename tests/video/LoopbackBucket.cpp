#include "video/LoopbackBucket.hpp"

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "support/Process.hpp"

namespace test {
namespace {
using namespace std::chrono_literals;
namespace fs = std::filesystem;

struct Certificate {
    std::string certFile, keyFile;
};

// A self-signed EC P-256 certificate for localhost and 127.0.0.1 (quick to make).
Certificate makeCertificate(const fs::path& dir, const std::string& name) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(std::random_device{}() & 0x7fffffff));
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* subject = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    X509_set_issuer_name(cert, subject);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(cert, key, EVP_sha256());
    Certificate out{(dir / (name + ".crt")).string(), (dir / (name + ".key")).string()};
    FILE* certOut = std::fopen(out.certFile.c_str(), "w");
    PEM_write_X509(certOut, cert);
    std::fclose(certOut);
    FILE* keyOut = std::fopen(out.keyFile.c_str(), "w");
    PEM_write_PrivateKey(keyOut, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(keyOut);
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}
}  // namespace

struct LoopbackBucket::Impl {
    explicit Impl(fs::path folder)
        : dir(makeTempDir("fw-video-https")),
          trusted(makeCertificate(dir, "fw-video")),
          untrusted(makeCertificate(dir, "fw-video-untrusted")),
          server(trusted.certFile.c_str(), trusted.keyFile.c_str()),
          untrustedServer(untrusted.certFile.c_str(), untrusted.keyFile.c_str()) {
        for (httplib::SSLServer* s : {&server, &untrustedServer}) {
            s->set_mount_point("/", folder.string());
            // One request per connection: a kept-alive one would hold stop() for its time-out.
            s->set_keep_alive_max_count(1);
            s->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
                {
                    std::lock_guard lock(mutex);
                    log.push_back(req.path);
                }
                std::unique_lock lock(mutex);
                if (req.path == heldPath) released.wait_for(lock, 20s, [this] { return heldPath.empty(); });
                return httplib::Server::HandlerResponse::Unhandled;
            });
        }
        port = server.bind_to_any_port("127.0.0.1");
        untrustedPort = untrustedServer.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        untrustedThread = std::thread([this] { untrustedServer.listen_after_bind(); });
        // A stop before the listen loop runs would be lost, and the join would hang.
        while (!server.is_running() || !untrustedServer.is_running())
            std::this_thread::sleep_for(1ms);
    }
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
    Certificate trusted, untrusted;
    httplib::SSLServer server, untrustedServer;
    int port = 0, untrustedPort = 0;
    std::thread thread, untrustedThread;
    mutable std::mutex mutex;
    std::condition_variable released;
    std::vector<std::string> log;
    std::string heldPath;
};

LoopbackBucket::LoopbackBucket(fs::path folder) : _impl(std::make_unique<Impl>(std::move(folder))) {}
LoopbackBucket::~LoopbackBucket() = default;

std::string LoopbackBucket::base() const {
    return "https://localhost:" + std::to_string(_impl->port) + "/";
}
std::string LoopbackBucket::untrustedBase() const {
    return "https://localhost:" + std::to_string(_impl->untrustedPort) + "/";
}
const std::string& LoopbackBucket::caFile() const {
    return _impl->trusted.certFile;
}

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
