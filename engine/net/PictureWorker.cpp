/*
 * Runs picture jobs on a background thread and hands the results back on the main thread. decode()
 * queues a job with a weak handle to its target; run() takes jobs in order, and make() checks,
 * decodes and cuts without holding the lock. Finished pictures wait in made until poll() marks
 * them done, so a picture's fields change hands through the mutex.
 */
#include "engine/net/PictureWorker.hpp"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/Context.hpp"
#include "engine/core/Threads.hpp"
#include "engine/render/SpriteInfo.hpp"
#include "engine/render/View.hpp"

namespace engine {

struct PictureJob {
    std::weak_ptr<PendingPicture> target;
    std::vector<uint8_t> bytes;
    PixelRect source;
    float scale = 1;
    std::shared_ptr<const PictureDecoder> decoder;

    // The picture made, or null when whoever asked has gone.
    PendingPicturePtr operator()() const {
        // Holding the strong handle keeps the target alive through the decode.
        PendingPicturePtr t = target.lock();
        if (t) PictureWorker::make(t, bytes, source, scale, decoder.get());
        return t;
    }
};

namespace {
// The thread, its queue and what it made; ended (the job in hand finished first) with the
// context. The thread writes a picture's results before it files the picture under the lock;
// the main thread reads them only after taking it from there.
struct WorkerState {
    // Guards the queue, the flags and made.
    std::mutex mutex;
    std::condition_variable wake, finished;
    std::deque<PictureJob> queue;
    // True from taking a job until its picture is filed, when the queue alone may look finished.
    bool working = false;
    bool stop = false;
    bool waitEachFrame = true;
    std::vector<PendingPicturePtr> made;  // handed over at the next poll
    std::thread thread;

    ~WorkerState() {
        {
            // Set under the lock, so the thread cannot miss it between its test and its sleep.
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
    }

    void run() {
        lowerThisThreadPriority();
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || !queue.empty(); });
            // Jobs still queued are dropped, as stop is tested before the queue is touched.
            if (stop) return;
            PictureJob job = std::move(queue.front());
            queue.pop_front();
            working = true;
            lock.unlock();
            PendingPicturePtr picture = job();
            job = {};  // the bytes go here, not under the lock
            lock.lock();
            if (picture) made.push_back(std::move(picture));
            working = false;
            // Told even when no picture was made, since poll() may be waiting for the queue to
            // drain.
            finished.notify_all();
        }
    }
};
}  // namespace

// Null before the poll, after a failure, and for a rectangle outside the picture, where make()
// leaves the width at 0.
std::shared_ptr<const PictureSprite> PendingPicture::takeSprite() {
    if (!_done || !_whole || _pixels.width <= 0) return nullptr;
    return PictureSprite::make(std::move(_pixels), _scale);
}

void PictureWorker::make(const PendingPicturePtr& target, std::span<const uint8_t> bytes, PixelRect source,
                         float scale, const PictureDecoder* decoder) {
    PendingPicture& t = *target;
    PictureResult whole = PictureDecoder::decodeChecked(bytes, decoder);
    if (!whole) {
        t._whole = fail(whole.error());
        return;
    }
    t._whole = PictureSize{whole->width, whole->height};
    const bool inside = source.x >= 0 && source.y >= 0 && source.width > 0 && source.height > 0 &&
                        source.x + source.width <= whole->width && source.y + source.height <= whole->height;
    if (!inside) return;
    int w = source.width, h = source.height;
    if (scale < 1) {
        // At scale 0.1 a side of 3 gives 0.3, rounds to 0 and is raised to 1.
        w = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
        h = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
    }
    // decodeChecked() fails without a decoder, so the pointer is not null here.
    t._pixels = decoder->fit(*whole, source, w, h);
    t._scale = scale < 1 ? scale : 1;
    if (t._pixels.width <= 0) t._whole = fail("the picture cannot be cut");
}

PendingPicturePtr PictureWorker::decode(std::vector<uint8_t> bytes, PixelRect source) {
    // As the renderer shrinks art: screen pixels per art pixel, never enlarged.
    float scale = View::pixelsPerUnit() / SpriteInfo::pixelsPerUnit();
    // Infinity and NaN, as from a zero divisor, fall back to 1, and so does a scale such as 0.97,
    // barely a shrink.
    if (!std::isfinite(scale) || scale <= 0 || scale > 0.95f) scale = 1;
    return decode(std::move(bytes), source, scale);
}

PendingPicturePtr PictureWorker::decode(std::vector<uint8_t> bytes, PixelRect source, float scale) {
    auto pending = std::make_shared<PendingPicture>();
    PictureJob job{pending, std::move(bytes), source, scale, PictureDecoder::installedDecoder()};
    auto& state = Context::current().get<WorkerState>();
    // The job runs at once, but its picture still becomes done at the next poll.
    if constexpr (!kHaveThreads) {
        state.made.push_back(job());
        return pending;
    }
    {
        std::lock_guard lock(state.mutex);
        state.queue.push_back(std::move(job));
        // The first request starts the thread; it may keep a reference to state because the
        // destructor joins it.
        if (!state.thread.joinable())
            state.thread = std::thread([&state] {
                nameThisThread("pictures");
                state.run();
            });
    }
    state.wake.notify_one();
    return pending;
}

void PictureWorker::poll() {
    auto* state = Context::current().find<WorkerState>();
    if (!state) return;
    std::vector<PendingPicturePtr> made;
    {
        std::unique_lock lock(state->mutex);
        if (state->waitEachFrame)
            state->finished.wait(lock, [&] { return state->queue.empty() && !state->working; });
        if (state->made.empty()) return;
        made.swap(state->made);
    }
    // The lock taken above makes the worker's writes visible before isDone() turns true.
    for (auto& picture : made)
        picture->_done = true;
}

void PictureWorker::setWaitEachFrame(bool wait) {
    auto& state = Context::current().get<WorkerState>();
    std::lock_guard lock(state.mutex);
    state.waitEachFrame = wait;
}

bool PictureWorker::idle() {
    auto* state = Context::current().find<WorkerState>();
    if (!state) return true;
    std::lock_guard lock(state->mutex);
    return state->queue.empty() && !state->working && state->made.empty();
}

}  // namespace engine
