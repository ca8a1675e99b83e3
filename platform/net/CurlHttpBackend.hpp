#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/net/HttpBackend.hpp"

namespace platform {

struct CurlLibrary;

// libcurl's multi interface on one network thread. The main thread only queues new transfers
// and, in poll(), takes the finished ones under a short lock and hands them to their requests;
// TLS handshakes, CA loading and file reads never run inside a frame. The thread starts with
// the first transfer and loads libcurl then (CurlLibrary): a run that never goes online never
// maps it.
class CurlHttpBackend : public engine::HttpBackend {
public:
    CurlHttpBackend();
    ~CurlHttpBackend() override;
    CurlHttpBackend(const CurlHttpBackend&) = delete;
    CurlHttpBackend& operator=(const CurlHttpBackend&) = delete;

    void start(const engine::HttpRequestPtr& request) override;
    void poll() override;

    // Longest single curl_multi_perform call on the network thread (what a frame would have
    // spent had it polled curl itself) and longest poll() on the main thread, in seconds.
    struct Timings {
        double longestTransferStep = 0;
        double longestPoll = 0;
    };
    Timings timings() const;
    // Transfers still running (tests wait for cancelled ones to leave).
    std::size_t runningCount() const;

    struct Transfer;  // one transfer's state, shared with the network thread

private:
    void run();
    void wake();
    // Without libcurl every transfer ends with the reason, as it comes in.
    void failAll(const std::string& why);

    std::unique_ptr<CurlLibrary> _curl;  // filled by the network thread before _multi is set
    void* _multi = nullptr;  // CURLM (under _mutex), kept opaque so this header needs no curl include
    std::thread _thread;
    std::condition_variable _idle;  // wakes a thread that has no libcurl to wait in
    mutable std::mutex _mutex;
    std::vector<std::shared_ptr<Transfer>> _incoming;
    std::vector<std::shared_ptr<Transfer>> _finished;
    std::vector<std::shared_ptr<Transfer>> _active;  // main thread's view
    std::atomic<bool> _stop{false};
    std::atomic<std::size_t> _running{0};
    std::atomic<long long> _longestStepNs{0};
    long long _longestPollNs = 0;
};

}  // namespace platform
