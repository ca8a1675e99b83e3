#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace test {

// An HTTPS bucket on 127.0.0.1 for the video channel's tests: the files of a folder (byte
// ranges too, as a movie player asks for them), under a certificate made for the run for
// "localhost" and 127.0.0.1, and a second server on the same folder whose certificate nobody
// trusts. It logs every path asked for, and can hold the answers to one path until released.
// The HTTP library lives in the source only: including it is slow.
class LoopbackBucket {
public:
    explicit LoopbackBucket(std::filesystem::path folder);
    ~LoopbackBucket();
    LoopbackBucket(const LoopbackBucket&) = delete;
    LoopbackBucket& operator=(const LoopbackBucket&) = delete;

    // "https://localhost:PORT/".
    std::string base() const;
    std::string untrustedBase() const;
    // The certificate file a client must trust.
    const std::string& caFile() const;

    // Paths asked for since the last clear, in order ("/VideoList.json").
    std::vector<std::string> requests() const;
    int requestsFor(const std::string& path) const;
    void clearRequests();
    // Answers to `path` wait until release() (or 20 s).
    void hold(const std::string& path);
    void release();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace test
