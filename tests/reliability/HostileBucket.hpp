#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/TestCertificate.hpp"

namespace test {


// An HTTPS server on 127.0.0.1 that misbehaves on purpose, written on OpenSSL alone so that
// it can break the HTTP exchange anywhere: answer late, stop halfway through a body, send
// far more than asked, redirect anywhere. One connection per request ("Connection: close").
class HostileBucket {
public:
    // What the handler of a path writes. Everything it sends goes out as is.
    class Reply {
    public:
        virtual ~Reply() = default;
        // False once the client has gone.
        virtual bool send(const std::string& bytes) = 0;
        // Waits, returning early (false) when the server stops.
        virtual bool wait(std::chrono::milliseconds time) = 0;
        // Ends the connection without a TLS close: a cable pulled.
        virtual void dropConnection() = 0;
    };
    using Handler = std::function<void(Reply&)>;

    HostileBucket(const TestCertificate& certificate);
    ~HostileBucket();
    HostileBucket(const HostileBucket&) = delete;
    HostileBucket& operator=(const HostileBucket&) = delete;

    int port() const;
    // The handler for one path ("/update.txt"); an unknown path gets a 404.
    void on(const std::string& path, Handler handler);
    // Paths asked for, in order.
    std::vector<std::string> requests() const;

    // Handlers for the usual misdeeds.
    static Handler serve(std::string body, std::string type = "application/json");
    // Declares the whole length, sends the first `sent` bytes and drops the connection.
    static Handler cutMidBody(std::string body, std::size_t sent);
    // No length at all, the end of the connection marks the end of the body: half of it
    // arrives as if it were all.
    static Handler cutWithoutLength(std::string body, std::size_t sent);
    // Answers only after `delay` (or never, if the server stops first).
    static Handler slow(std::chrono::milliseconds delay, std::string body);
    // A body of `bytes` bytes, declared (chunked = false) or chunked.
    static Handler huge(std::size_t bytes, bool chunked);
    static Handler redirect(std::string location);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace test
