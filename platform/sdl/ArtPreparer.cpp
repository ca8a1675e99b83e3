/*
 * Turns picture files or pixels at hand into surfaces at drawing scale, with opacity, a single
 * colour and parts worked out, on the caller's thread or on up to two threads of its own. Jobs
 * wait in one deque whose front stretches are counted by `_soon` and `_next`, so each insert or
 * removal must keep those counts right. A thread takes the front job, works on it with the lock
 * released and files the result in `_ready` under its path, from where `take`, `takeIf` and `need`
 * remove it. `_mutex` guards all of this shared state.
 */
#include "platform/sdl/ArtPreparer.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Threads.hpp"
#include "platform/sdl/OutlineSurface.hpp"
#include "platform/sdl/ScaledSurface.hpp"

namespace platform {
namespace {
constexpr int kSmallArea = 64 * 64;    // small pictures are often stretched: keep every pixel
constexpr int kSplitArea = 128 * 128;  // smaller art is blended whole: parts would cost more calls
// A picture a frame waits for is shrunk on two cores from this size on (a second thread costs
// less than a tenth of a millisecond; shrinking a screen-sized picture, a good ten).
constexpr int kTwoCoreArea = 256 * 256;
}  // namespace

// The flag is set under the lock so that a thread about to sleep cannot miss it, and the joins
// come after the lock is released, as the threads need it to finish. A job in hand is completed;
// queued ones are dropped.
ArtPreparer::~ArtPreparer() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    if (_helper.joinable()) _helper.join();
}

bool ArtPreparer::working(const std::string& resourcePath) const {
    return std::find(_working.begin(), _working.end(), resourcePath) != _working.end();
}

ArtPreparer::Prepared ArtPreparer::prepare(const std::filesystem::path& file, float scale, bool pack) {
    SurfacePtr loaded{IMG_Load(file.string().c_str())};
    if (!loaded) {
        Prepared out;
        // Kept on failure too: `enqueue` compares it, so a file that failed is not tried again at
        // the same scale while the failure waits in `_ready`.
        out.scale = scale;
        out.error = std::string("cannot be loaded: ") + IMG_GetError();
        return out;
    }
    return prepareLoaded(std::move(loaded), scale, pack);
}

// `loaded` must not be null. Pixels in PNG's order are swapped in place, RGB24 to be shrunk goes
// straight to `shrink`, and the rest is converted to ARGB first.
ArtPreparer::Prepared ArtPreparer::prepareLoaded(SurfacePtr loaded, float scale, bool pack, bool waitedFor) {
    Prepared out;
    out.scale = scale;
    SurfacePtr surface;
    // The loop below treats the picture as one run of pixels, so the rows must have no padding
    // between them.
    if (loaded->format->format == SDL_PIXELFORMAT_ABGR8888 && loaded->pitch == loaded->w * 4) {
        // PNG's byte order: swap red and blue where they lie instead of copying a picture of
        // megabytes, then read the same pixels as ARGB.
        SDL_LockSurface(loaded.get());
        auto* p = static_cast<uint32_t*>(loaded->pixels);
        // Alpha and green stay put: 0xff332211 becomes 0xff112233.
        for (std::size_t i = 0, n = static_cast<std::size_t>(loaded->w) * static_cast<std::size_t>(loaded->h);
             i < n; ++i)
            p[i] = (p[i] & 0xff00ff00u) | (p[i] & 0xffu) << 16 | ((p[i] >> 16) & 0xffu);
        SDL_UnlockSurface(loaded.get());
        surface.reset(SDL_CreateRGBSurfaceWithFormatFrom(loaded->pixels, loaded->w, loaded->h, 32,
                                                         loaded->pitch, SDL_PIXELFORMAT_ARGB8888));
        if (!surface) {
            out.error = std::string("cannot be made: ") + SDL_GetError();
            return out;
        }
        {
            // The view's pixels belong to `loaded`: shrinking makes new ones, else keep a copy.
            const bool shrinks = scale < 0.95f && surface->w * surface->h > kSmallArea;
            if (!shrinks && !pack) surface = asArgb(surface.get());
        }
    }
    if (!surface && loaded->format->format == SDL_PIXELFORMAT_RGB24 && scale < 0.95f &&
        loaded->w * loaded->h > kSmallArea) {
        // An opaque picture to shrink: read as decoded.
        out = shrink(std::move(loaded), scale, waitedFor);
        // `shrink` hands back its input when no smaller surface can be made; that would still be
        // RGB24, which callers do not expect, so it becomes an error.
        if (out.surface && out.surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
            out.surface.reset();
            out.error = std::string("cannot be made: ") + SDL_GetError();
        }
        if (pack && out.surface) {
            out.packed = PackedPixels::pack(out.surface.get());
            out.surface.reset();
        }
        return out;
    }
    if (!surface) surface = asArgb(loaded.get());
    // A converted copy no longer needs its source, so that memory goes before shrinking takes
    // more. A view still does.
    if (surface && surface->pixels != loaded->pixels) loaded.reset();
    out = shrink(std::move(surface), scale, waitedFor);
    // Nothing was shrunk and the result still points into `loaded`, which is freed on return: it
    // needs pixels of its own.
    if (loaded && out.surface && out.surface->pixels == loaded->pixels)
        out.surface = asArgb(out.surface.get());
    if (pack && out.surface) {
        out.packed = PackedPixels::pack(out.surface.get());
        out.surface.reset();
    }
    return out;
}

ArtPreparer::Prepared ArtPreparer::shrink(SurfacePtr surface, float scale, bool waitedFor) {
    Prepared out;
    // The scale asked for, even when the picture keeps its size, so that later comparisons with a
    // request match.
    out.scale = scale;
    if (surface && scale < 0.95f && surface->w * surface->h > kSmallArea) {
        // At least one pixel a side: 5000x4 at 0.1 becomes 500x1, not 500x0.
        const int w = std::max(1, static_cast<int>(std::round(static_cast<float>(surface->w) * scale)));
        const int h = std::max(1, static_cast<int>(std::round(static_cast<float>(surface->h) * scale)));
        // The size after shrinking decides on the second core: 1024x512 at 0.5 gives 131072 pixels
        // and uses it, 400x200 at 0.5 gives 20000 and does not. On failure the full-size picture
        // is used.
        if (SurfacePtr smaller = downscaledSurface(surface.get(), w, h, waitedFor && w * h >= kTwoCoreArea))
            surface = std::move(smaller);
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
    if (!out.opaque && !out.uniform && surface->w * surface->h >= kSplitArea)
        out.split = splitArt(surface.get(), out.parts);
    out.surface = std::move(surface);
    return out;
}

void ArtPreparer::request(const std::string& resourcePath, const std::filesystem::path& file, float scale,
                          bool soon) {
    enqueue(resourcePath, file, scale, soon ? Tier::Soon : Tier::Later);
}

void ArtPreparer::requestNext(const std::string& resourcePath, const std::filesystem::path& file,
                              float scale) {
    enqueue(resourcePath, file, scale, Tier::Next);
}

// The file path stays empty because `run` packs these pixels without opening a file.
void ArtPreparer::repack(const std::string& resourcePath, SurfacePtr argb, float scale) {
    if (argb) enqueue(resourcePath, {}, scale, Tier::Later, std::move(argb));
}

// Keeps at most one queued job per path. A request for art being made is dropped, whatever its
// scale; one for queued art updates that job and may move it forward, never back.
void ArtPreparer::enqueue(const std::string& resourcePath, const std::filesystem::path& file, float scale,
                          Tier tier, SurfacePtr pixels) {
    // Without threads the art is made when it is needed.
    if constexpr (!engine::kHaveThreads) return;
    {
        std::lock_guard lock(_mutex);
        if (working(resourcePath)) return;
        // Where a job of this tier goes: after the earlier ones of its tier, before the lower tiers.
        const auto place = [&] {
            // Each call also counts the job in, so call it once per insert. With `_soon` 2 and
            // `_next` 3, Soon gives index 2, Next gives 5 and Later the end.
            if (tier == Tier::Soon) return _soon++;
            if (tier == Tier::Next) return _soon + _next++;
            return _queue.size();
        };
        auto queued =
            std::find_if(_queue.begin(), _queue.end(), [&](const Job& j) { return j.path == resourcePath; });
        if (queued != _queue.end()) {
            // Held pixels fit only their own scale; at the same scale they stay and spare reading
            // the file.
            if (queued->pixels && (pixels || queued->scale != scale)) queued->pixels.reset();
            if (!queued->pixels) queued->file = file;
            if (pixels) queued->pixels = std::move(pixels);
            queued->scale = scale;
            // With `_soon` 1 and `_next` 2, a job at index 4 asked for next lies past the tier's
            // end, 3, and moves to index 3.
            const auto at = static_cast<std::size_t>(queued - _queue.begin());
            const std::size_t tierEnd = tier == Tier::Soon   ? _soon
                                        : tier == Tier::Next ? _soon + _next
                                                             : _queue.size();
            if (at < tierEnd) return;  // as early already
            Job job = std::move(*queued);
            _queue.erase(queued);
            // Only the next stretch can lose a job here: one in the soon stretch has already
            // returned above.
            if (at >= _soon && at < _soon + _next) --_next;
            const std::size_t to = place();
            _queue.insert(_queue.begin() + static_cast<std::ptrdiff_t>(to), std::move(job));
            startHelper();
            _wake.notify_one();
            return;
        }
        // A result at another scale does not stop the job; it can still be taken until the new one
        // replaces it.
        if (auto ready = _ready.find(resourcePath); ready != _ready.end() && ready->second.scale == scale)
            return;
        const std::size_t to = place();
        _queue.insert(_queue.begin() + static_cast<std::ptrdiff_t>(to),
                      Job{resourcePath, file, scale, std::move(pixels)});
        if (!_thread.joinable())
            _thread = std::thread([this] {
                engine::nameThisThread("art");
                run(false);
            });
        startHelper();
    }
    // One is enough: only the first thread sleeps on `_wake`, as the helper ends instead of
    // waiting.
    _wake.notify_one();
}

void ArtPreparer::adopt(std::unordered_map<std::string, Prepared> prepared,
                        std::unordered_map<std::string, SurfacePtr> decoded) {
    std::lock_guard lock(_mutex);
    // A result already in `_ready` wins over an adopted one, while decoded pixels replace earlier
    // ones.
    for (auto& [path, p] : prepared)
        _ready.try_emplace(path, std::move(p));
    for (auto& [path, surface] : decoded)
        if (surface) _adopted[path] = std::move(surface);
}

ArtPreparer::Prepared ArtPreparer::prepareArt(const std::string& resourcePath,
                                              const std::filesystem::path& file, float scale, bool pack,
                                              bool waitedFor) {
    SurfacePtr decoded;
    {
        std::lock_guard lock(_mutex);
        if (auto it = _adopted.find(resourcePath); it != _adopted.end()) {
            decoded = std::move(it->second);
            _adopted.erase(it);
        }
    }
    // Adopted pixels serve once: the art at another scale later reads its file again.
    if (decoded) return prepareLoaded(std::move(decoded), scale, pack, waitedFor);
    // Loaded here because `prepare` has no way to pass `waitedFor` on.
    SurfacePtr loaded{IMG_Load(file.string().c_str())};
    if (!loaded) return prepare(file, scale, pack);  // which reports why
    return prepareLoaded(std::move(loaded), scale, pack, waitedFor);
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
        // Must come before the lookup: `run` files the result and clears the path under one lock,
        // so the wait ends with the result in place.
        _finished.wait(lock, [&] { return !working(resourcePath); });
        if (auto it = _ready.find(resourcePath); it != _ready.end()) {
            Prepared p = std::move(it->second);
            _ready.erase(it);
            return p;
        }
        // Taken off the queue so that no thread makes it a second time, and the count of its
        // stretch goes down with it.
        for (std::size_t i = 0; i < _queue.size(); ++i)
            if (_queue[i].path == resourcePath) {
                _queue.erase(_queue.begin() + static_cast<std::ptrdiff_t>(i));
                if (i < _soon)
                    --_soon;
                else if (i < _soon + _next)
                    --_next;
                break;
            }
    }
    // Made without the lock, and left unpacked since it is wanted at once.
    return prepareArt(resourcePath, file, scale, false, true);
}

bool ArtPreparer::idle() {
    std::lock_guard lock(_mutex);
    // Both are needed: a job leaves the queue before its result is ready.
    return _queue.empty() && _working.empty();
}

void ArtPreparer::shareCores() {
    {
        std::lock_guard lock(_mutex);
        _sharing = true;
        // Urgent jobs queued before this call need a helper too.
        startHelper();
    }
    _wake.notify_all();
}

void ArtPreparer::startHelper() {
    if (!_sharing || !urgentWaiting() || _helperRunning) return;
    // One that ended has let go of the lock for good: joining it waits for nothing held here.
    if (_helper.joinable()) _helper.join();
    // Set before the thread starts, so that another call cannot start a second one.
    _helperRunning = true;
    _helper = std::thread([this] {
        engine::nameThisThread("art-helper");
        run(true);
    });
}

void ArtPreparer::run(bool helper) {
    bool lowered = false;
    std::unique_lock lock(_mutex);
    for (;;) {
        if (helper) {
            if (_stop || !urgentWaiting()) {
                // Cleared under the same lock as the check, so a later `enqueue` sees that it must
                // start a new helper.
                _helperRunning = false;
                return;
            }
        } else {
            // With the cores shared, the rest waits while art a screen holds is being made.
            _wake.wait(lock, [&] {
                return _stop || (!_queue.empty() && (!_sharing || (!urgentWaiting() && _urgent == 0)));
            });
            if (_stop) return;
            if (!lowered && _background) {
                // Background work from now on: on a busy machine the frames come first.
                lowered = true;
                lock.unlock();
                engine::lowerThisThreadPriority();
                lock.lock();
                // The queue may have been emptied while the lock was open, so the wait's condition
                // is checked again before `front()`.
                continue;
            }
        }
        Job job = std::move(_queue.front());
        _queue.pop_front();
        // Read before the counts drop: urgent jobs come first, so if any wait, the front one is
        // urgent.
        const bool urgent = urgentWaiting();
        if (_soon > 0)
            --_soon;
        else if (_next > 0)
            --_next;
        if (urgent) ++_urgent;
        // Noted before unlocking, so that `need` and `enqueue` never find the art neither queued
        // nor in work.
        _working.push_back(job.path);
        lock.unlock();
        Prepared p;
        if (job.pixels) {
            // At 1.0 nothing is resized, only examined; the real scale is put back afterwards.
            p = shrink(std::move(job.pixels), 1.0f);
            p.scale = job.scale;
            if (p.surface) p.packed = PackedPixels::pack(p.surface.get());
            p.surface.reset();
        } else {
            p = prepareArt(job.path, job.file, job.scale, true, false);
        }
        lock.lock();
        _ready[job.path] = std::move(p);
        _working.erase(std::find(_working.begin(), _working.end(), job.path));
        // The first thread may be holding back the other jobs until the last urgent one is done.
        if (urgent && --_urgent == 0) _wake.notify_all();
        _finished.notify_all();
    }
}

}  // namespace platform
