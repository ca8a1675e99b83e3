/*
 * Runs a small TLS server on a loopback port and answers each request with the handler registered
 * for its path. An acceptor thread takes connections and starts one worker thread for each; the
 * worker shakes hands, reads the request head, logs the path and hands the handler a Reply to
 * write to. A mutex guards the routes and the log, which the workers share with the test's thread,
 * and an atomic flag stops the loops. The static functions build handlers that answer whole, cut,
 * late, oversized or with a redirect. Routes have to be registered before the client asks.
 */
#include "reliability/HostileBucket.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace test {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
constexpr std::size_t kHeaderLimit = 16 * 1024;

// Builds only the head, up to the blank line. The length is whatever the caller claims, which lets
// cutMidBody promise more than it sends. Each line in `headers` must bring its own "\r\n".
std::string status(int code, const char* text, const std::string& headers, std::size_t length) {
    return "HTTP/1.1 " + std::to_string(code) + " " + text + "\r\nConnection: close\r\n" + headers +
           "Content-Length: " + std::to_string(length) + "\r\n\r\n";
}
}  // namespace

struct HostileBucket::Impl {
    class Connection : public Reply {
    public:
        Connection(SSL* ssl, int fd, const std::atomic<bool>& stopping)
            : _ssl(ssl), _fd(fd), _stopping(stopping) {}
        bool send(const std::string& bytes) override {
            std::size_t done = 0;
            while (done < bytes.size() && !_dropped && !_stopping) {
                // At most 65536 bytes go out per write, so the stop flag is looked at in between:
                // 150000 bytes leave as 65536, 65536 and 18928.
                const int n =
                    SSL_write(_ssl, bytes.data() + done,
                              static_cast<int>(std::min<std::size_t>(bytes.size() - done, 1 << 16)));
                // The send time-out set in acceptLoop also ends here, when a client stays
                // connected but stops reading.
                if (n <= 0) return false;
                done += static_cast<std::size_t>(n);
            }
            return done == bytes.size();
        }
        bool wait(std::chrono::milliseconds time) override {
            // Sleeping in 5 ms steps lets the destructor join a worker soon even when its handler
            // asked for a minute.
            const auto end = std::chrono::steady_clock::now() + time;
            while (std::chrono::steady_clock::now() < end) {
                if (_stopping) return false;
                std::this_thread::sleep_for(5ms);
            }
            return true;
        }
        void dropConnection() override {
            // shutdown() ends the traffic but leaves the descriptor open; answer() still owns it
            // and closes it.
            if (_dropped) return;
            _dropped = true;
            ::shutdown(_fd, SHUT_RDWR);
        }
        bool dropped() const { return _dropped; }

    private:
        SSL* _ssl;
        int _fd;
        // Refers to the flag in Impl, which outlives every Connection because the destructor joins
        // the workers first.
        const std::atomic<bool>& _stopping;
        bool _dropped = false;
    };

    explicit Impl(const TestCertificate& certificate) {
        // A client that hangs up while we write must not end the test process.
        std::signal(SIGPIPE, SIG_IGN);
        ctx = SSL_CTX_new(TLS_server_method());
        if (!ctx || SSL_CTX_use_certificate_chain_file(ctx, certificate.certFile.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(ctx, certificate.keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
            throw std::runtime_error("the hostile bucket cannot load its certificate");
        listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel pick a free one, read back with getsockname, so servers running
        // side by side do not clash.
        addr.sin_port = 0;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listener, 64) != 0)
            throw std::runtime_error("the hostile bucket cannot listen");
        socklen_t len = sizeof addr;
        getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
        port = ntohs(addr.sin_port);
        // Started last, because acceptLoop uses the listener and its workers use the context.
        acceptor = std::thread([this] { acceptLoop(); });
    }
    ~Impl() {
        stopping = true;
        // The acceptor goes first so that `workers` no longer grows while it is walked; the
        // context is freed only after the last worker that uses it.
        acceptor.join();
        for (auto& t : workers)
            t.join();
        ::close(listener);
        SSL_CTX_free(ctx);
    }

    void acceptLoop() {
        while (!stopping) {
            pollfd p{listener, POLLIN, 0};
            // The 20 ms limit lets the loop see `stopping` when nobody connects.
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            // Two seconds in each direction keep a silent client from holding a worker, and with
            // it the destructor's join.
            timeval timeout{2, 0};
            setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            workers.emplace_back([this, fd] { answer(fd); });
        }
    }

    void answer(int fd) {
        SSL* ssl = SSL_new(ctx);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) == 1) {
            std::string request;
            char buffer[4096];
            // The head may arrive in pieces, so the whole text is searched after each read. The
            // limit is tested before reading: 16383 bytes can still grow by 4096 to 20479.
            while (request.find("\r\n\r\n") == std::string::npos && request.size() < kHeaderLimit &&
                   !stopping) {
                const int n = SSL_read(ssl, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            // For "GET /update.txt HTTP/1.1" the spaces are at 3 and 15, which gives
            // "/update.txt". With no space at all, first + 1 wraps to 0 and the second search
            // fails too.
            const auto first = request.find(' '), second = request.find(' ', first + 1);
            if (first != std::string::npos && second != std::string::npos) {
                const std::string path = request.substr(first + 1, second - first - 1);
                Handler handler;
                {
                    // The handler is copied under the lock and run after its release, so a slow
                    // one does not hold up other requests, on() or requests().
                    std::lock_guard lock(mutex);
                    log.push_back(path);
                    if (auto it = routes.find(path); it != routes.end()) handler = it->second;
                }
                Connection c(ssl, fd, stopping);
                if (handler)
                    handler(c);
                else
                    c.send(status(404, "Not Found", "", 0));
                // After dropConnection() no TLS close is sent, so the client sees a broken
                // connection and not an orderly end.
                if (!c.dropped()) SSL_shutdown(ssl);
            }
        }
        ERR_clear_error();
        SSL_free(ssl);
        ::close(fd);
    }

    SSL_CTX* ctx = nullptr;
    int listener = -1;
    int port = 0;
    std::atomic<bool> stopping{false};
    std::thread acceptor;
    std::vector<std::thread> workers;  // only the acceptor adds, only the destructor joins
    mutable std::mutex mutex;
    std::map<std::string, Handler> routes;
    std::vector<std::string> log;
};

HostileBucket::HostileBucket(const TestCertificate& certificate)
    : _impl(std::make_unique<Impl>(certificate)) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
HostileBucket::~HostileBucket() = default;

int HostileBucket::port() const {
    return _impl->port;
}

void HostileBucket::on(const std::string& path, Handler handler) {
    std::lock_guard lock(_impl->mutex);
    _impl->routes[path] = std::move(handler);
}

std::vector<std::string> HostileBucket::requests() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->log;
}

HostileBucket::Handler HostileBucket::serve(std::string body, std::string type) {
    return [=](Reply& r) { r.send(status(200, "OK", "Content-Type: " + type + "\r\n", body.size()) + body); };
}

HostileBucket::Handler HostileBucket::cutMidBody(std::string body, std::size_t sent) {
    return [=](Reply& r) {
        // substr stops at the end of the body, so a `sent` beyond it sends everything.
        r.send(status(200, "OK", "Content-Type: application/octet-stream\r\n", body.size()) +
               body.substr(0, sent));
        r.dropConnection();
    };
}

HostileBucket::Handler HostileBucket::cutWithoutLength(std::string body, std::size_t sent) {
    return [=](Reply& r) {
        // The connection is not dropped, so answer() closes TLS in the orderly way and nothing
        // tells the client that bytes are lacking.
        r.send("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: application/json\r\n\r\n" +
               body.substr(0, sent));
    };
}

HostileBucket::Handler HostileBucket::slow(std::chrono::milliseconds delay, std::string body) {
    return [=](Reply& r) {
        // If the server stops during the wait, nothing at all is sent.
        if (r.wait(delay)) serve(body)(r);
    };
}

HostileBucket::Handler HostileBucket::huge(std::size_t bytes, bool chunked) {
    return [=](Reply& r) {
        const std::string block(64 * 1024, ' ');
        if (chunked) {
            if (!r.send("HTTP/1.1 200 OK\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n")) return;
            char size[16];
            std::snprintf(size, sizeof size, "%zx\r\n", block.size());
            // Chunked bodies are rounded up to whole blocks: 100000 bytes become two blocks,
            // 131072. The declared form trims its last block to 34464 to match its length.
            for (std::size_t sent = 0; sent < bytes; sent += block.size())
                if (!r.send(size + block + "\r\n")) return;
            r.send("0\r\n\r\n");
        } else {
            if (!r.send(status(200, "OK", "Content-Type: application/json\r\n", bytes))) return;
            for (std::size_t sent = 0; sent < bytes; sent += block.size())
                if (!r.send(block.substr(0, std::min(block.size(), bytes - sent)))) return;
        }
    };
}

HostileBucket::Handler HostileBucket::redirect(std::string location) {
    return [=](Reply& r) { r.send(status(302, "Found", "Location: " + location + "\r\n", 0)); };
}

}  // namespace test
