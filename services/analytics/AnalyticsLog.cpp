/*
 * Turns events into timestamped JSON lines and appends them to a file in batches. logEvent adds a
 * line to _buffer under _mutex; the worker in run() swaps the buffer out and writes it with the
 * lock released, so callers never wait on the disk there. A failed append leaves its reason in
 * _failure for a later logEvent to log. Without threads, logEvent flushes at once on the caller's
 * thread.
 */
#include "services/analytics/AnalyticsLog.hpp"

#include <cstdio>
#include <ctime>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/Threads.hpp"
#include "engine/storage/Storage.hpp"

namespace services {

namespace {
std::string isoTime(std::chrono::system_clock::time_point at) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
    // strftime stops at whole seconds, so the milliseconds are added by hand: 1746100800250 gives
    // 2025-05-01T12:00:00, then .250Z.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
    std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms % 1000));
    return text;
}
}  // namespace

AnalyticsLog::AnalyticsLog(std::filesystem::path file, std::chrono::milliseconds flushInterval, Clock clock)
    : _file(std::move(file)), _interval(flushInterval), _clock(clock) {
    if constexpr (engine::kHaveThreads)
        _thread = std::thread([this] {
            engine::nameThisThread("analytics");
            run();
        });
}

AnalyticsLog::~AnalyticsLog() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_one();
    if (_thread.joinable()) _thread.join();
}

void AnalyticsLog::install() {
    game::FlurryController::setProvider(
        std::make_unique<AnalyticsLog>(engine::Storage::dataDir() / fileName));
}

void AnalyticsLog::start(const std::string&) {
    engine::Log::info("Analytics: local event log started (" + _file.filename().string() + ")");
}

void AnalyticsLog::logEvent(std::string_view event) {
    // ordered_json keeps "time" ahead of "event"; the plain json type would sort the keys.
    const nlohmann::ordered_json line{{"time", isoTime(_clock())}, {"event", event}};
    std::string failure;
    {
        std::lock_guard lock(_mutex);
        _buffer += line.dump();
        _buffer += '\n';
        if (_failing && !_failureLogged) {
            _failureLogged = true;
            failure = _failure;
        }
    }
    if (!failure.empty())
        engine::Log::error("Analytics: cannot append to " + _file.string() + ": " + failure);
    if constexpr (!engine::kHaveThreads) flush();
}

void AnalyticsLog::flush() {
    if constexpr (!engine::kHaveThreads) {
        std::string lines;
        lines.swap(_buffer);
        if (lines.empty()) return;
        const bool ok = append(lines);
        if (!ok && !_failing) _failureLogged = false;
        _failing = !ok;
        return;
    }
    std::unique_lock lock(_mutex);
    const uint64_t ticket = ++_requested;
    _wake.notify_one();
    _written.wait(lock, [&] { return _served >= ticket; });
}

void AnalyticsLog::run() {
    std::unique_lock lock(_mutex);
    auto nextWrite = std::chrono::steady_clock::now() + _interval;
    for (;;) {
        _wake.wait_until(lock, nextWrite, [this] { return _stop || _requested > _served; });
        // Read under the same lock as the swap, so each flush() counted here has its events in
        // this batch or an earlier one. A flush() that arrives during the append gets a higher
        // ticket and waits for the next pass.
        const uint64_t serving = _requested;
        std::string lines;
        lines.swap(_buffer);
        lock.unlock();
        const bool ok = lines.empty() || append(lines);
        lock.lock();
        // An empty pass proves nothing about the disk and leaves the failure state alone. Only the
        // first failure after a success rearms the log message.
        if (!lines.empty()) {
            if (!ok && !_failing) _failureLogged = false;
            _failing = !ok;
        }
        _served = serving;
        _written.notify_all();
        if (_stop && _buffer.empty()) break;
        nextWrite = std::chrono::steady_clock::now() + _interval;
    }
}

bool AnalyticsLog::append(const std::string& lines) {
    auto appended = engine::Storage::appendFile(_file, lines);
    if (appended) return true;
    // Takes _mutex itself, so the caller must not hold it.
    std::lock_guard lock(_mutex);
    _failure = "the file cannot be written: " + appended.error();
    return false;
}

}  // namespace services
