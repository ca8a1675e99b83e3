#pragma once
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace services {

// Writes a file on a worker thread with Storage::writeFileAtomic, so the caller never waits on
// the disk. Texts given while a write runs are coalesced: only the newest is written next.
// Failures are kept for the main thread to log (the log is not thread-safe).
class SnapshotWriter {
public:
    explicit SnapshotWriter(std::filesystem::path file);
    // Finishes the pending write.
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    void write(std::string text);
    // Blocks until everything given so far is on disk (or has failed).
    void flush();
    // The reason of the last failed write since the last call, if any.
    std::optional<std::string> takeError();
    const std::filesystem::path& file() const { return _file; }

private:
    void run();

    const std::filesystem::path _file;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::optional<std::string> _pending;
    std::optional<std::string> _error;
    bool _writing = false;
    bool _stop = false;
    std::thread _thread;  // started last, once the rest exists (none where there are no threads)
};

}  // namespace services
