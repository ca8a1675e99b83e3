/*
 * Loads and shrinks pictures on one background thread, or on the caller's when a result is needed
 * at once. A request puts a job in `_queue`; the thread carries it through `_working` to `_ready`,
 * where take() or need() removes it. `_mutex` guards all of these and `_stop`, and is released
 * while a picture is decoded, so request() and take() do not wait for a decode.
 */
#include "platform/sdl/ArtPreparer.hpp"

#include <SDL_image.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Threads.hpp"
#include "platform/sdl/OutlineSurface.hpp"
#include "platform/sdl/ScaledSurface.hpp"

namespace platform {
namespace {
constexpr int kSmallArea = 64 * 64;  // small pictures are often stretched: keep every pixel
}

// A job under way is finished first; queued ones are dropped, since run() tests `_stop` before it
// takes another.
ArtPreparer::~ArtPreparer() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
}

ArtPreparer::Prepared ArtPreparer::prepare(const std::filesystem::path& file, float scale) {
    Prepared out;
    out.scale = scale;
    SurfacePtr loaded{IMG_Load(file.string().c_str())};
    if (!loaded) {
        out.error = std::string("cannot be loaded: ") + IMG_GetError();
        return out;
    }
    SurfacePtr surface = asArgb(loaded.get());
    loaded.reset();
    return shrink(std::move(surface), scale);
}

ArtPreparer::Prepared ArtPreparer::shrink(SurfacePtr surface, float scale) {
    Prepared out;
    out.scale = scale;
    // At scale 0.5 a 200x100 picture becomes 100x50, while a 64x64 one is not above kSmallArea and
    // stays whole. `out.scale` keeps the requested value either way, which request() compares with
    // later.
    if (surface && scale < 0.95f && surface->w * surface->h > kSmallArea) {
        const int w = std::max(1, static_cast<int>(std::round(static_cast<float>(surface->w) * scale)));
        const int h = std::max(1, static_cast<int>(std::round(static_cast<float>(surface->h) * scale)));
        // When the smaller copy cannot be made, the full-size surface is used.
        if (SurfacePtr smaller = downscaledSurface(surface.get(), w, h)) surface = std::move(smaller);
    }
    if (!surface) {
        out.error = std::string("cannot be made: ") + SDL_GetError();
        return out;
    }
    out.opaque = isOpaque(surface.get());
    if (auto c = uniformColour(surface.get())) {
        out.uniform = true;
        out.colour = *c;
    }
    out.surface = std::move(surface);
    return out;
}

void ArtPreparer::request(const std::string& resourcePath, const std::filesystem::path& file, float scale) {
    // Without threads the art is made when it is needed.
    if constexpr (!engine::kHaveThreads) return;
    {
        std::lock_guard lock(_mutex);
        auto queued = std::find_if(_queue.begin(), _queue.end(), [&](const Job& j) { return j.path == resourcePath; });
        if (queued != _queue.end()) {
            queued->scale = scale;
            return;
        }
        // Ready art at another scale is queued again, and run() then overwrites the old result.
        if (auto ready = _ready.find(resourcePath); ready != _ready.end() && ready->second.scale == scale) return;
        _queue.push_back({resourcePath, file, scale});
        if (!_thread.joinable()) _thread = std::thread([this] { run(); });
    }
    _wake.notify_one();
}

std::optional<ArtPreparer::Prepared> ArtPreparer::take(const std::string& resourcePath) {
    std::lock_guard lock(_mutex);
    auto it = _ready.find(resourcePath);
    if (it == _ready.end()) return std::nullopt;
    Prepared p = std::move(it->second);
    _ready.erase(it);
    return p;
}

ArtPreparer::Prepared ArtPreparer::need(const std::string& resourcePath, const std::filesystem::path& file,
                                        float scale) {
    {
        std::unique_lock lock(_mutex);
        // Waits only while the thread is on this very path, so the same picture is not decoded
        // twice.
        _finished.wait(lock, [&] { return _working != resourcePath; });
        if (auto it = _ready.find(resourcePath); it != _ready.end()) {
            Prepared p = std::move(it->second);
            _ready.erase(it);
            return p;
        }
        // The caller makes the art itself below, so the thread must not repeat it.
        std::erase_if(_queue, [&](const Job& j) { return j.path == resourcePath; });
    }
    return prepare(file, scale);
}

bool ArtPreparer::idle() {
    std::lock_guard lock(_mutex);
    return _queue.empty() && _working.empty();
}

void ArtPreparer::run() {
    // Background work: on a busy machine the frames come first.
#ifdef SYS_gettid
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [&] { return _stop || !_queue.empty(); });
        if (_stop) return;
        Job job = std::move(_queue.front());
        _queue.pop_front();
        // Set before unlocking: need() can then tell that a job gone from `_queue` is still being
        // made.
        _working = job.path;
        lock.unlock();
        Prepared p = prepare(job.file, job.scale);
        lock.lock();
        // Stored and cleared under one lock, so need() cannot see the job as neither in progress
        // nor ready.
        _ready[job.path] = std::move(p);
        _working.clear();
        _finished.notify_all();
    }
}

}  // namespace platform
