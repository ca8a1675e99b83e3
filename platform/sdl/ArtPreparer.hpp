#pragma once
#include <SDL.h>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/sdl/ArtParts.hpp"
#include "platform/sdl/PackedPixels.hpp"
#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// Decodes sprite art and shrinks it to the size it is drawn at on a thread of its own, so that
// a screen's first frame finds its art ready instead of resampling it then. The main thread
// takes the results and makes the textures (a renderer belongs to the thread that made it).
// What the thread made waits packed (PackedPixels), so art prepared ahead costs a fraction of
// its pixels until it is drawn. Once the first frames are up the thread yields to the frames,
// and art a screen holds (asked for soon or next) goes to a helper thread that does not, as the
// frames wait for that art; the rest of the art waits for it.
class ArtPreparer {
public:
    struct Prepared {
        SurfacePtr surface;   // ARGB8888; null when packed or when the file cannot be used
        PackedPixels packed;  // the same pixels, packed (what the thread makes)
        bool opaque = false;
        bool uniform = false;  // every pixel the same: `colour` (ARGB)
        uint32_t colour = 0;
        std::vector<ArtPart> parts;  // with `split`, what a copy blends, replaces or leaves out
        bool split = false;
        float scale = 1;
        std::string error;  // why there is no surface, for the main thread to log
        bool usable() const { return surface || !packed.empty(); }
    };

    ArtPreparer() = default;
    ~ArtPreparer();
    ArtPreparer(const ArtPreparer&) = delete;
    ArtPreparer& operator=(const ArtPreparer&) = delete;

    // Queues the art (`file`, named by its resource path) for `scale`; art queued already is
    // prepared at the newer scale. `soon` puts it at the front of the queue (in the order of
    // such calls since the thread last took a job).
    void request(const std::string& resourcePath, const std::filesystem::path& file, float scale,
                 bool soon = false);
    // Packs pixels already at `scale` (ARGB8888) for the art's next draw, after the rest:
    // art whose texture goes, kept without reading and shrinking its file again. A request of
    // the art from its file at another scale before the thread gets to it replaces this.
    void repack(const std::string& resourcePath, SurfacePtr argb, float scale);
    // The same after the art asked for soon and before the rest: art a screen holds and
    // shows before long.
    void requestNext(const std::string& resourcePath, const std::filesystem::path& file, float scale);
    // The prepared art when it is ready, taken out of the preparer.
    std::optional<Prepared> take(const std::string& resourcePath);
    // The same, only when `wanted(prepared)`; `waiting` tells whether anything was ready at all.
    template <class Wanted>
    std::optional<Prepared> takeIf(const std::string& resourcePath, Wanted wanted, bool& waiting) {
        std::lock_guard lock(_mutex);
        auto it = _ready.find(resourcePath);
        waiting = it != _ready.end();
        if (!waiting || !wanted(it->second)) return std::nullopt;
        Prepared p = std::move(it->second);
        _ready.erase(it);
        return p;
    }
    // The art now: what is ready, or what the thread is on (waited for), or else made here.
    Prepared need(const std::string& resourcePath, const std::filesystem::path& file, float scale);
    bool idle();
    // From now on the thread yields to the frames (a lower priority from its next job on);
    // until then it runs as the drawing thread does, which may be waiting on it.
    void background() { _background = true; }
    // From now on art asked for soon or next goes to a helper thread at the drawing thread's
    // priority, and the lowered thread takes only the rest (after the first frames, which
    // have the cores to themselves and the sound loading).
    void shareCores();

    // Art made ahead of the preparer (DecodedAhead), by resource path: prepared art waits to be
    // taken as if made here; preparing decoded art starts from its pixels, not its file.
    void adopt(std::unordered_map<std::string, Prepared> prepared,
               std::unordered_map<std::string, SurfacePtr> decoded);

    // Reads the PNG file and, when `scale` is below 1 and the picture is not small, shrinks it
    // by `scale`; with `pack`, the result comes packed. Safe on any thread.
    static Prepared prepare(const std::filesystem::path& file, float scale, bool pack = false);
    // The same from the file's pixels as IMG_Load gave them; `waitedFor`: a frame waits for it,
    // so a large picture is shrunk on two cores.
    static Prepared prepareLoaded(SurfacePtr loaded, float scale, bool pack = false, bool waitedFor = false);
    // The same for pixels at hand (ARGB8888).
    static Prepared shrink(SurfacePtr argb, float scale, bool waitedFor = false);

private:
    struct Job {
        std::string path;
        std::filesystem::path file;
        float scale;
        SurfacePtr pixels;  // at `scale` already: packed as they are, the file left unread
    };
    enum class Tier { Soon, Next, Later };
    void enqueue(const std::string& resourcePath, const std::filesystem::path& file, float scale, Tier tier,
                 SurfacePtr pixels = nullptr);
    // The first thread takes every job until the cores are shared, then only the rest; the
    // helper takes those asked for soon or next, and ends when there are none.
    void run(bool helper);
    // Under the lock: whether jobs wait that the helper takes.
    bool urgentWaiting() const { return _soon + _next > 0; }
    void startHelper();                                   // under the lock
    bool working(const std::string& resourcePath) const;  // under the lock
    // The adopted pixels of the art, if any, else its file's, prepared.
    Prepared prepareArt(const std::string& resourcePath, const std::filesystem::path& file, float scale,
                        bool pack, bool waitedFor);

    std::mutex _mutex;
    std::condition_variable _wake, _finished;
    std::deque<Job> _queue;
    std::size_t _soon = 0;  // how many jobs at the front were asked for soon
    std::size_t _next = 0;  // how many after those were asked for next
    std::vector<std::string> _working;  // the paths the threads are on
    int _urgent = 0;                    // of those, how many were asked for soon or next
    std::unordered_map<std::string, Prepared> _ready;
    std::unordered_map<std::string, SurfacePtr> _adopted;
    bool _stop = false;
    std::atomic<bool> _background{false};
    bool _sharing = false;
    std::thread _thread;  // started by the first request
    // While art is asked for soon or next, once the cores are shared: at the drawing thread's
    // priority, since frames wait for that art (with the drawing thread, two cores busy).
    std::thread _helper;
    bool _helperRunning = false;
};

}  // namespace platform
