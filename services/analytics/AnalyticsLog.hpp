#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "game/sdk/FlurryController.hpp"

namespace services {

// The analytics service of a device without one: each event becomes one JSON line
// {"time": "2025-05-01T12:00:00.250Z", "event": "Game Over"} appended to a file of the data
// folder. Lines are buffered in memory and appended by a worker thread at most once per flush
// interval and when the log goes, so reporting an event never waits on the disk.
class AnalyticsLog : public game::AnalyticsProvider {
public:
    using Clock = std::chrono::system_clock::time_point (*)();
    static constexpr const char* fileName = "analytics.jsonl";

    explicit AnalyticsLog(std::filesystem::path file,
                          std::chrono::milliseconds flushInterval = std::chrono::seconds(1),
                          Clock clock = &std::chrono::system_clock::now);
    // Appends what is still buffered.
    ~AnalyticsLog() override;
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    // Installs the log behind FlurryController, in the data folder.
    static void install();

    void start(const std::string& apiKey) override;
    // A failed append is logged here, on the main thread, once per run of failures.
    void logEvent(std::string_view event) override;
    // Blocks until every event reported so far is in the file (or has failed).
    void flush();

    const std::filesystem::path& file() const { return _file; }

private:
    void run();
    bool append(const std::string& lines);

    const std::filesystem::path _file;
    const std::chrono::milliseconds _interval;
    const Clock _clock;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _written;
    std::string _buffer;
    uint64_t _requested = 0;  // flush() calls so far
    uint64_t _served = 0;     // flush() calls whose events are written
    bool _stop = false;
    bool _failing = false;  // the last append failed
    bool _failureLogged = false;
    std::string _failure;
    std::thread _thread;  // started last, once the rest exists (none where there are no threads)
};

}  // namespace services
