/*
 * Hands texts from the caller to one worker thread through a single slot, _pending, guarded by
 * _mutex. write() fills the slot and wakes run(), which takes the text, writes it without the lock
 * and then signals flush(). Where the build has no threads, write() does the disk work itself and
 * the slot stays empty.
 */
#include "services/gameservice/SnapshotWriter.hpp"

#include <utility>

#include "engine/core/Threads.hpp"
#include "engine/storage/Storage.hpp"

namespace services {

SnapshotWriter::SnapshotWriter(std::filesystem::path file) : _file(std::move(file)) {
    if constexpr (engine::kHaveThreads)
        _thread = std::thread([this] {
            engine::nameThisThread("snapshots");
            run();
        });
}

// run() leaves its loop only when the slot is empty, so a text still pending at the stop is
// written before join() returns.
SnapshotWriter::~SnapshotWriter() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_one();
    if (_thread.joinable()) _thread.join();
}

void SnapshotWriter::write(std::string text) {
    if constexpr (!engine::kHaveThreads) {
        const auto written = engine::Storage::ensureDir(_file.parent_path())
                                 ? engine::Storage::writeFileAtomic(_file, text)
                                 : engine::fail("cannot create " + _file.parent_path().string());
        if (!written) _error = written.error();
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _pending = std::move(text);
    }
    _wake.notify_one();
}

void SnapshotWriter::flush() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return !_pending && !_writing; });
}

std::optional<std::string> SnapshotWriter::takeError() {
    std::lock_guard lock(_mutex);
    return std::exchange(_error, std::nullopt);
}

void SnapshotWriter::run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _pending || _stop; });
        if (!_pending) break;  // stopping with nothing left to write
        std::string text = std::move(*_pending);
        _pending.reset();
        _writing = true;
        // Unlocking lets write() refill the slot meanwhile: given B and then C during A, only A
        // and C are written. _writing keeps flush() waiting although the slot is empty.
        lock.unlock();
        const auto written = engine::Storage::ensureDir(_file.parent_path())
                                 ? engine::Storage::writeFileAtomic(_file, text)
                                 : engine::fail("cannot create " + _file.parent_path().string());
        lock.lock();
        _writing = false;
        // A later success leaves this error in place until takeError() collects it.
        if (!written) _error = written.error();
        if (!_pending) _idle.notify_all();
    }
    _idle.notify_all();
}

}  // namespace services
