#include "platform/sdl/ClipLoader.hpp"

#include <SDL_mixer.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/core/Threads.hpp"

namespace platform {

ClipLoader::~ClipLoader() {
    stop();
}

ClipLoader::Decoded ClipLoader::decode(const std::filesystem::path& file) {
    Decoded out;
    out.chunk = Mix_LoadWAV(file.string().c_str());
    if (!out.chunk) out.error = Mix_GetError();
    return out;
}

void ClipLoader::request(int clip, const std::filesystem::path& file) {
    {
        std::lock_guard lock(_mutex);
        if (clip >= static_cast<int>(_slots.size())) _slots.resize(static_cast<std::size_t>(clip) + 1);
        _slots[static_cast<std::size_t>(clip)] = Slot{file, State::Queued, {}};
        // Without threads the clip is decoded when it is first needed.
        if constexpr (!engine::kHaveThreads) return;
        _queue.push_back(clip);
        if (!_thread.joinable()) {
            _stop = false;
            _thread = std::thread([this] { run(); });
        }
    }
    _wake.notify_one();
}

ClipLoader::Decoded ClipLoader::need(int clip) {
    std::filesystem::path file;
    {
        std::unique_lock lock(_mutex);
        if (clip < 0 || clip >= static_cast<int>(_slots.size())) return {};
        Slot& slot = _slots[static_cast<std::size_t>(clip)];
        _finished.wait(lock, [&] { return slot.state != State::Working; });
        if (slot.state == State::Taken) return {};
        if (slot.state == State::Done) {
            slot.state = State::Taken;
            return std::move(slot.decoded);
        }
        std::erase(_queue, clip);
        slot.state = State::Taken;
        file = slot.file;
    }
    return decode(file);
}

bool ClipLoader::take(int clip, Decoded& out) {
    std::lock_guard lock(_mutex);
    if (clip < 0 || clip >= static_cast<int>(_slots.size())) return false;
    Slot& slot = _slots[static_cast<std::size_t>(clip)];
    if (slot.state != State::Done) return false;
    slot.state = State::Taken;
    out = std::move(slot.decoded);
    return true;
}

bool ClipLoader::idle() {
    std::lock_guard lock(_mutex);
    if (!_queue.empty()) return false;
    for (const Slot& slot : _slots)
        if (slot.state == State::Working) return false;
    return true;
}

void ClipLoader::stop() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    std::lock_guard lock(_mutex);
    for (Slot& slot : _slots)
        if (slot.state == State::Done && slot.decoded.chunk) Mix_FreeChunk(slot.decoded.chunk);
    _slots.clear();
    _queue.clear();
    _decoded = 0;
}

void ClipLoader::run() {
    bool lowered = false;
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _stop || !_queue.empty(); });
        if (_stop) return;
        if (!lowered && _background) {
            // Background work from now on: on a busy machine the frames come first.
            lowered = true;
#ifdef SYS_gettid
            setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
        }
        const int clip = _queue.front();
        _queue.pop_front();
        _slots[static_cast<std::size_t>(clip)].state = State::Working;
        const std::filesystem::path file = _slots[static_cast<std::size_t>(clip)].file;
        lock.unlock();
        Decoded decoded = decode(file);
        lock.lock();
        Slot& slot = _slots[static_cast<std::size_t>(clip)];
        slot.decoded = std::move(decoded);
        slot.state = State::Done;
        _decoded.fetch_add(1, std::memory_order_release);
        _finished.notify_all();
    }
}

}  // namespace platform
