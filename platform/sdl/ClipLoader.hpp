#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Decodes sound clips on a low-priority thread of its own, in the order they
// were asked for, so that decoding every clip of the game does not hold back the first frames.
// A clip wanted before the thread reached it is decoded at once on the caller's thread; one the
// thread is on is waited for (or, to play it, looked for later: decoding(), hurry()). Needs the
// mixer open while it runs.
class ClipLoader {
public:
    // Interleaved 16-bit samples at the mixer's rate: one channel when the sound has one (a
    // mono file comes back from the mixer as two equal channels, kept once), else the mixer's.
    struct Decoded {
        std::vector<int16_t> samples;  // empty when the file cannot be decoded
        int channels = 0;
        std::string error;  // why, for the caller to log
    };

    ClipLoader() = default;
    ~ClipLoader();
    ClipLoader(const ClipLoader&) = delete;
    ClipLoader& operator=(const ClipLoader&) = delete;

    // Queues clip number `clip` (numbers count up from 0, one per call).
    void request(int clip, const std::filesystem::path& file);
    // The clip's chunk now, handed over to the caller; a clip is taken once.
    Decoded need(int clip);
    // The thread is decoding the clip, or takes it next (hurry()), and its file reads as a sound
    // (it will most likely decode).
    bool decoding(int clip);
    // A queued clip wanted now goes first in the queue, its header read here; true when that
    // reads as a sound, so the caller can wait for the thread as for one it is on (a frame
    // that starts the music need not decode it).
    bool hurry(int clip);
    // The clip's chunk if the thread has decoded it, handed over; `decoded` (a count) tells
    // without a lock whether anything new is there.
    bool take(int clip, Decoded& out);
    unsigned decoded() const { return _decoded.load(std::memory_order_acquire); }
    // Nothing is queued or being decoded.
    bool idle();
    // From now on the thread yields to the frames (a lower priority from its next job on);
    // until then it runs as the drawing thread does, which may be waiting on it.
    void background() { _background = true; }
    // Until release(), requests only queue: no thread competes with the first picture for the
    // processor. A clip needed meanwhile is decoded on the caller's thread as usual.
    void hold();
    void release();
    // Stops the thread and frees what was decoded and not taken.
    void stop();

    // One decode at a time across the threads: SDL_mixer's loaders share state, and two at
    // once now and then failed a clip that decodes alone.
    Decoded decode(const std::filesystem::path& file);

private:
    enum class State { Queued, Working, Done, Taken };
    struct Slot {
        std::filesystem::path file;
        State state = State::Queued;
        bool sound = false;  // the file's header reads as a sound (known once the thread took it)
        bool hurried = false;  // first in the queue, its header read by hurry()
        Decoded decoded;
    };
    void run();

    std::mutex _mutex;
    std::mutex _decodeMutex;  // held around SDL_mixer's loading, never with _mutex
    std::condition_variable _wake, _finished;
    std::vector<Slot> _slots;
    std::deque<int> _queue;
    bool _stop = false;
    std::atomic<bool> _background{false};
    std::atomic<unsigned> _decoded{0};
    bool _held = false;
    std::thread _thread;  // started by the first request (or by release())
};

}  // namespace platform
