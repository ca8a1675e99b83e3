/*
 * Turns sound files into 16-bit samples, on a worker thread or on the thread that needs them
 * first. request() fills a slot and queues its number; run() takes numbers from the front and
 * moves the slot from Queued through Working to Done, and need() or take() moves the samples out
 * and leaves it Taken. Slots and queue are guarded by _mutex, which is let go during file reading
 * and decoding, while _decodeMutex lets one SDL_mixer load run at a time.
 */
#include "platform/sdl/ClipLoader.hpp"

#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/ClipInfo.hpp"
#include "engine/core/Threads.hpp"

namespace platform {

ClipLoader::~ClipLoader() {
    stop();
}

ClipLoader::Decoded ClipLoader::decode(const std::filesystem::path& file) {
    Decoded out;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || channels < 1) {
        out.error = "the mixer is not open for 16-bit sound";
        return out;
    }
    Mix_Chunk* chunk = nullptr;
    {
        std::lock_guard lock(_decodeMutex);
        chunk = Mix_LoadWAV(file.string().c_str());
    }
    if (!chunk) {
        out.error = Mix_GetError();
        return out;
    }
    const auto* s = reinterpret_cast<const int16_t*>(chunk->abuf);
    const std::size_t count = chunk->alen / sizeof(int16_t), step = static_cast<std::size_t>(channels);
    const std::size_t frames = count / step;
    bool mono = channels > 1;
    // One unequal sample settles it as not mono. With two channels, 5 5 7 7 is kept as 5 7, while
    // 5 5 7 8 is kept whole.
    for (std::size_t f = 0; f < frames && mono; ++f)
        for (std::size_t c = 1; c < step; ++c)
            if (s[f * step + c] != s[f * step]) {
                mono = false;
                break;
            }
    out.channels = mono ? 1 : channels;
    out.samples.resize(mono ? frames : frames * step);
    if (mono) {
        for (std::size_t f = 0; f < frames; ++f)
            out.samples[f] = s[f * step];
    } else {
        std::copy(s, s + frames * step, out.samples.begin());
    }
    Mix_FreeChunk(chunk);
    if (out.samples.empty()) out.error = "no sound in it";
    return out;
}

void ClipLoader::request(int clip, const std::filesystem::path& file) {
    {
        std::lock_guard lock(_mutex);
        if (clip >= static_cast<int>(_slots.size())) _slots.resize(static_cast<std::size_t>(clip) + 1);
        _slots[static_cast<std::size_t>(clip)] = Slot{file, State::Queued, false, false, {}};
        // Without threads the clip is decoded when it is first needed.
        if constexpr (!engine::kHaveThreads) return;
        _queue.push_back(clip);
        // While held the number just waits in the queue, and release() starts the thread. A thread
        // already running is only woken below.
        if (!_thread.joinable() && !_held) {
            _stop = false;
            _thread = std::thread([this] {
                engine::nameThisThread("clips");
                run();
            });
        }
    }
    _wake.notify_one();
}

void ClipLoader::hold() {
    std::lock_guard lock(_mutex);
    _held = true;
}

void ClipLoader::release() {
    {
        std::lock_guard lock(_mutex);
        if (!_held) return;
        _held = false;
        if constexpr (!engine::kHaveThreads) return;
        // With nothing queued the start is left to the next request(), which no longer finds the
        // loader held.
        if (_queue.empty() || _thread.joinable()) return;
        _stop = false;
        _thread = std::thread([this] {
            engine::nameThisThread("clips");
            run();
        });
    }
    _wake.notify_one();
}

ClipLoader::Decoded ClipLoader::need(int clip) {
    std::filesystem::path file;
    {
        std::unique_lock lock(_mutex);
        if (clip < 0 || clip >= static_cast<int>(_slots.size())) return {};
        Slot& slot = _slots[static_cast<std::size_t>(clip)];
        // Only a clip the thread is on is waited for; a queued one falls through and is decoded
        // here, ahead of its turn.
        _finished.wait(lock, [&] { return slot.state != State::Working; });
        if (slot.state == State::Taken) return {};
        if (slot.state == State::Done) {
            slot.state = State::Taken;
            return std::move(slot.decoded);
        }
        // Out of the queue and marked Taken under one lock, so the thread cannot pick up the same
        // clip and decode it twice.
        std::erase(_queue, clip);
        slot.state = State::Taken;
        file = slot.file;
    }
    return decode(file);
}

bool ClipLoader::decoding(int clip) {
    std::lock_guard lock(_mutex);
    if (clip < 0 || clip >= static_cast<int>(_slots.size())) return false;
    const Slot& slot = _slots[static_cast<std::size_t>(clip)];
    return (slot.state == State::Working || (slot.state == State::Queued && slot.hurried)) && slot.sound;
}

bool ClipLoader::hurry(int clip) {
    if constexpr (!engine::kHaveThreads) return false;
    std::filesystem::path file;
    {
        std::lock_guard lock(_mutex);
        if (clip < 0 || clip >= static_cast<int>(_slots.size())) return false;
        const Slot& slot = _slots[static_cast<std::size_t>(clip)];
        if (slot.state != State::Queued) return false;
        file = slot.file;
    }
    // A file that does not read as a sound is left to need(), which reports it at once.
    if (!engine::clipLengthSeconds(file)) return false;
    std::lock_guard lock(_mutex);
    Slot& slot = _slots[static_cast<std::size_t>(clip)];
    // The lock was let go while the header was read, so the thread or need() may have taken the
    // clip meanwhile.
    if (slot.state != State::Queued) return false;
    std::erase(_queue, clip);
    _queue.push_front(clip);
    slot.sound = slot.hurried = true;
    return true;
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
    // The thread ends after the decode it is on, not in the middle. It is joined before the slots
    // are cleared because run() still writes its result into one, and without _mutex held because
    // run() needs that to finish.
    if (_thread.joinable()) _thread.join();
    std::lock_guard lock(_mutex);
    _slots.clear();
    _queue.clear();
    _decoded = 0;
    _held = false;
}

void ClipLoader::run() {
    bool lowered = false;
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _stop || !_queue.empty(); });
        // Stopping wins over queued work: what is still in the queue is not decoded.
        if (_stop) return;
        if (!lowered && _background) {
            // Background work from now on: on a busy machine the frames come first.
            lowered = true;
            engine::lowerThisThreadPriority();
        }
        const int clip = _queue.front();
        _queue.pop_front();
        _slots[static_cast<std::size_t>(clip)].state = State::Working;
        // A copy, as request() may grow _slots and move its elements while the lock is off; for
        // the same reason the slot is looked up again by number after each relock.
        const std::filesystem::path file = _slots[static_cast<std::size_t>(clip)].file;
        lock.unlock();
        // Its header first: a clip that reads as a sound may be played before it is decoded.
        const bool sound = engine::clipLengthSeconds(file).has_value();
        lock.lock();
        _slots[static_cast<std::size_t>(clip)].sound = sound;
        lock.unlock();
        Decoded decoded = decode(file);
        lock.lock();
        Slot& slot = _slots[static_cast<std::size_t>(clip)];
        slot.decoded = std::move(decoded);
        slot.state = State::Done;
        // Counted after the slot is Done, so a caller that sees the new count through decoded()
        // can find the clip ready for take().
        _decoded.fetch_add(1, std::memory_order_release);
        _finished.notify_all();
    }
}

}  // namespace platform
