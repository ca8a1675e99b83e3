/*
 * Measures how long frames take and what they cost in processor time, memory and allocations, for
 * the whole run and for each screen. After start(), frame() marks the beginning of a frame and
 * charges what was spent since the last one to the screen drawn then; pressed() stores input
 * times, and drawn() closes the frame, files its work time under the current screen and settles
 * the waiting presses. summary(), figures() and screens() turn the totals into text lines.
 * start(), frame() and summary() belong on one thread, since the thread clock reads the caller's.
 */
#include "platform/sdl/FrameStats.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/ui/ShownScreen.hpp"

namespace platform {
namespace {
double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Seconds since this process started (the kernel's start time, in clock ticks since boot).
double secondsSinceStart() {
    std::FILE* f = std::fopen("/proc/self/stat", "r");
    if (!f) return -1;
    char buffer[1024];
    const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
    std::fclose(f);
    buffer[n] = 0;
    const char* p = std::strrchr(buffer, ')');  // the name may hold blanks
    if (!p) return -1;
    unsigned long long start = 0;
    // Fields after the name: state is the 3rd field, starttime the 22nd.
    int field = 2;
    // Counting starts at 2 for the name, so the blank right after the bracket opens field 3 and
    // the one that makes 22 stands before starttime.
    for (const char* q = p + 1; *q; ++q)
        if (*q == ' ' && ++field == 22) {
            start = std::strtoull(q + 1, nullptr, 10);
            break;
        }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    // Both times count from boot: at 100 ticks a second, a start of 5000 and a clock at 52.5 s
    // give 2.5 s.
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 -
           static_cast<double>(start) / ticks;
}

// Read with plain calls into the stack: the figures must not count allocations of their own.
struct Status {
    char text[4096];
    bool read() {
        const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        text[n > 0 ? n : 0] = 0;
        return n > 0;
    }
    // The key carries its colon, as in "VmRSS:"; strtol skips the padding after it and stops at
    // the unit. A missing key gives 0.
    long kb(const char* key) const {
        const char* at = std::strstr(text, key);
        return at ? std::strtol(at + std::strlen(key), nullptr, 10) : 0;
    }
};

long statusKb(const char* key) {
    Status s;
    return s.read() ? s.kb(key) : 0;
}

double ms(FrameStats::Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A name fit for a key=value line.
std::string token(const char* name) {
    std::string t = *name ? name : "none";
    std::replace(t.begin(), t.end(), ' ', '_');
    return t;
}

// Takes a copy because it sorts, and _work must keep its frame order. For 4 values, 0.5 picks
// index 2 and 0.9 index 3 (3.6 cut down); the min() keeps p = 1 in range.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}
}  // namespace

void FrameStats::start() {
    // Room is taken up front and the lists are not filled past it, so recording adds no
    // allocations to the ones being counted.
    _intervals.reserve(1 << 16);
    _work.reserve(1 << 16);
    _screenOf.reserve(1 << 16);
    _taps.reserve(1 << 12);
    // Both stay null unless something loaded into the process exports these names; each use checks
    // for that.
    _counts = reinterpret_cast<Counts>(dlsym(RTLD_DEFAULT, "fw_alloc_counts"));
    _mark = reinterpret_cast<Mark>(dlsym(RTLD_DEFAULT, "fw_alloc_frame"));
    _processCpuBegin = _processCpuLast = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    _threadCpuBegin = _threadCpuLast = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    _started = true;
}

void FrameStats::frame() {
    if (!_started) return;
    const auto now = Clock::now();
    if (_mark) _mark(_seen + 1);
    // What the process spent since the last frame began is that frame's (and its screen's).
    // The main thread's share tells the frame's own work from the workers' beside it.
    const double cpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const double mainCpu = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    // Null on the first frame, so the time between start() and it is charged to no screen.
    Screen* previous = _seen > 0 && _screenCount > 0 ? &_screens[_lastFrameScreen] : nullptr;
    if (previous) {
        previous->cpuMs += cpu - _processCpuLast;
        previous->mainCpuMs += mainCpu - _threadCpuLast;
    }
    _processCpuLast = cpu;
    _threadCpuLast = mainCpu;
    if (_counts) {
        unsigned long long ours = 0, all = 0;
        _counts(&ours, &all);
        // The difference is what the frame just ended allocated, and _seen is still that frame's
        // number, so warm-up frames stay out of these maxima.
        if (_seen > kWarmUp) {
            if (ours != _oursLast) ++_oursFrames;
            _oursMax = std::max(_oursMax, ours - _oursLast);
            _allMax = std::max(_allMax, all - _allLast);
        }
        // The first frame of a visit is left out, so the cost of building a screen does not blur
        // its per-frame figure.
        if (previous && _lastFrameCounts) {
            previous->ours += ours - _oursLast;
            previous->all += all - _allLast;
            ++previous->allocFrames;
        }
        _oursLast = ours;
        _allLast = all;
        if (_seen + 1 == kWarmUp) {
            _oursAtWarmUp = ours;
            _allAtWarmUp = all;
        }
    }
    // The clocks are read at the frame numbered kWarmUp and the first interval is stored one frame
    // later, measured from that same frame, so both cover the same stretch.
    if (++_seen == kWarmUp) {
        _processCpuStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        _threadCpuStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    } else if (_seen > kWarmUp) {
        if (_intervals.size() < _intervals.capacity()) _intervals.push_back(ms(now - _last));
    }
    _last = now;
}

void FrameStats::pressed(Clock::time_point happened) {
    if (_started && _pendingCount < _pending.size()) _pending[_pendingCount++] = happened;
}

void FrameStats::sampleMemory(Screen* screen) {
    Status status;
    if (!status.read()) return;
    const long anon = status.kb("RssAnon:");
    _anonPeakKb = std::max(_anonPeakKb, anon);
    if (!screen) return;
    screen->anonPeakKb = std::max(screen->anonPeakKb, anon);
    screen->rssPeakKb = std::max(screen->rssPeakKb, status.kb("VmRSS:"));
}

// Finds or adds the entry for the screen shown now. While the change counter stands still the last
// entry is returned without comparing names. A new visit is counted when the entry is new or
// differs from the last one.
FrameStats::Screen& FrameStats::currentScreen() {
    const unsigned changes = engine::ShownScreen::changes();
    if (changes == _screenChanges && _screenCount > 0) return _screens[_screen];
    _screenChanges = changes;
    std::string_view name = engine::ShownScreen::name();
    if (name.empty()) name = "none";
    // Cut before the search, so a long name matches its own shortened entry next time and a place
    // is left for the closing zero.
    name = name.substr(0, _screens[0].name.size() - 1);
    std::size_t i = 0;
    while (i < _screenCount && std::string_view(_screens[i].name.data()) != name)
        ++i;
    if (i == _screenCount) {
        if (_screenCount == _screens.size()) {
            i = _screenCount - 1;  // too many: the last keeps the rest
        } else {
            std::copy(name.begin(), name.end(), _screens[i].name.begin());
            ++_screenCount;
        }
    }
    if (i != _screen || _screens[i].visits == 0) {
        _screen = i;
        ++_screens[i].visits;
        _framesInVisit = 0;
    }
    return _screens[_screen];
}

void FrameStats::drawn(Clock::duration renderTime) {
    if (!_started) return;
    const auto now = Clock::now();
    // Still negative if the kernel's file could not be read, so the next frame tries again.
    if (_firstPresentSeconds < 0) _firstPresentSeconds = secondsSinceStart();
    Screen& screen = currentScreen();
    // Counted from frame() to here, so the time between drawn() and the next frame() is not in it.
    const double work = ms(now - _last);
    ++_framesInVisit;
    ++screen.frames;
    if (screen.firstMs < 0) screen.firstMs = work;
    screen.longestMs = std::max(screen.longestMs, work);
    // Pushed as a pair: screens() finds the screen of _work[f] in _screenOf[f], so the two must
    // keep equal lengths.
    if (_work.size() < _work.capacity()) {
        _work.push_back(work);
        _screenOf.push_back(static_cast<std::uint8_t>(_screen));
    }
    // A press is timed up to the end of the first frame drawn after it: 5 ms before frame() and 12
    // ms of work make 17 ms.
    for (std::size_t i = 0; i < _pendingCount; ++i)
        if (_taps.size() < _taps.capacity())
            _taps.emplace_back(static_cast<float>(ms(now - _pending[i])), static_cast<std::uint8_t>(_screen));
    _pendingCount = 0;
    // Reading the status file costs time, so it is done on frames 1 and 30 of a visit and on every
    // 60th of the run (1, 61, 121); a peak between samples is missed.
    if (_framesInVisit == 1 || _framesInVisit == 30 || _seen % 60 == 1) sampleMemory(&screen);
    _lastFrameScreen = _screen;
    _lastFrameCounts = _framesInVisit > 1;
    if (_seen >= kWarmUp) _renderMs += ms(renderTime);
}

std::string FrameStats::summary() const {
    if (_mark) _mark(0);  // what follows in the trace is the program's exit, no frame's
    if (_intervals.size() < 3) return "frame stats: too few frames";
    std::vector<double> v = _intervals;
    const double n = static_cast<double>(v.size());
    double sum = 0;
    for (double x : v)
        sum += x;
    const double mean = sum / n;
    double var = 0;
    for (double x : v)
        var += (x - mean) * (x - mean);
    std::sort(v.begin(), v.end());
    const auto pct = [&](double p) { return v[std::min(v.size() - 1, static_cast<std::size_t>(p * n))]; };
    const double frames = static_cast<double>(_intervals.size());
    char line[512];
    std::snprintf(line, sizeof line,
                  "frame stats (steady, %zu frames after %zu warm-up): cpu per frame %.2f ms (main thread "
                  "%.2f ms, draw+present %.2f ms); "
                  "interval mean %.2f ms, sd %.2f ms, median %.2f, p99 %.2f, max %.2f ms",
                  _intervals.size(), kWarmUp, (cpuMs(CLOCK_PROCESS_CPUTIME_ID) - _processCpuStart) / frames,
                  (cpuMs(CLOCK_THREAD_CPUTIME_ID) - _threadCpuStart) / frames, _renderMs / frames, mean,
                  std::sqrt(var / n), pct(0.5), pct(0.99), v.back());
    return line;
}

std::string FrameStats::figures() const {
    if (_mark) _mark(0);
    if (_work.empty()) return "frame figures: no frames";
    const double steady = static_cast<double>(std::max<std::size_t>(1, _intervals.size()));
    std::string allocations = "allocations=unknown";
    if (_counts) {
        unsigned long long ours = 0, all = 0;
        _counts(&ours, &all);
        char a[200];
        // A short run has no steady part: its figures are over every frame.
        const bool shortRun = _seen <= kWarmUp;
        const double frames = shortRun ? static_cast<double>(_work.size()) : steady;
        std::snprintf(a, sizeof a,
                      "ours_per_frame=%.2f all_per_frame=%.2f ours_max=%llu all_max=%llu ours_frames=%zu",
                      static_cast<double>(_oursLast - (shortRun ? 0 : _oursAtWarmUp)) / frames,
                      static_cast<double>(_allLast - (shortRun ? 0 : _allAtWarmUp)) / frames, _oursMax,
                      _allMax, _oursFrames);
        allocations = a;
    }
    const double first = _work.front();
    std::vector<double> taps;
    for (const auto& t : _taps)
        taps.push_back(t.first);
    const double cpuAll = (_processCpuLast - _processCpuBegin) / static_cast<double>(_work.size());
    const double cpuMain = (_threadCpuLast - _threadCpuBegin) / static_cast<double>(_work.size());
    // The first frame is left out, as it is reported apart: work of 40, 12 and 22 ms gives
    // over(20) = 1. _work is not empty here, so begin() + 1 is valid.
    const auto over = [&](double ms) {
        return std::count_if(_work.begin() + 1, _work.end(), [ms](double w) { return w > ms; });
    };
    char line[768];
    // The kernel keeps a peak for resident memory (VmHWM), but the anonymous peak is the largest
    // of the samples and a reading made now.
    std::snprintf(
        line, sizeof line,
        "frame figures: frames=%zu first_present_s=%.3f first_frame_ms=%.2f longest_ms=%.2f "
        "p99_ms=%.2f later_longest_ms=%.2f later_over_20ms=%td later_over_25ms=%td peak_rss_mb=%.1f "
        "anon_peak_mb=%.1f cpu_all_ms=%.2f cpu_main_ms=%.2f taps=%zu tap_p50_ms=%.1f tap_p90_ms=%.1f %s",
        _work.size(), _firstPresentSeconds, first, *std::max_element(_work.begin(), _work.end()),
        percentile(_work, 0.99), _work.size() > 1 ? *std::max_element(_work.begin() + 1, _work.end()) : 0.0,
        over(20), over(25), static_cast<double>(statusKb("VmHWM:")) / 1024.0,
        static_cast<double>(std::max(_anonPeakKb, statusKb("RssAnon:"))) / 1024.0, cpuAll, cpuMain,
        taps.size(), percentile(taps, 0.5), percentile(taps, 0.9), allocations.c_str());
    return line;
}

std::vector<std::string> FrameStats::screens() const {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < _screenCount; ++i) {
        const Screen& s = _screens[i];
        std::vector<double> work, taps;
        for (std::size_t f = 0; f < _work.size(); ++f)
            if (_screenOf[f] == i) work.push_back(_work[f]);
        for (const auto& t : _taps)
            if (t.second == i) taps.push_back(t.first);
        const double frames = static_cast<double>(std::max<std::size_t>(1, s.frames));
        // The count can be 0 for a screen whose visits lasted one frame, so at least 1 is divided
        // by.
        const double allocFrames = static_cast<double>(std::max<std::size_t>(1, s.allocFrames));
        char allocations[96] = "allocations=unknown";
        if (_counts)
            std::snprintf(allocations, sizeof allocations, "ours_per_frame=%.2f all_per_frame=%.2f",
                          static_cast<double>(s.ours) / allocFrames,
                          static_cast<double>(s.all) / allocFrames);
        char line[512];
        std::snprintf(
            line, sizeof line,
            "screen figures: screen=%s visits=%u frames=%zu cpu_ms=%.2f cpu_main_ms=%.2f first_frame_ms=%.2f "
            "longest_ms=%.2f "
            "p99_ms=%.2f peak_rss_mb=%.1f anon_peak_mb=%.1f taps=%zu tap_p50_ms=%.1f tap_p90_ms=%.1f %s",
            token(s.name.data()).c_str(), s.visits, s.frames, s.cpuMs / frames, s.mainCpuMs / frames,
            std::max(0.0, s.firstMs), s.longestMs, percentile(work, 0.99),
            static_cast<double>(s.rssPeakKb) / 1024.0, static_cast<double>(s.anonPeakKb) / 1024.0,
            taps.size(), percentile(taps, 0.5), percentile(taps, 0.9), allocations);
        lines.emplace_back(line);
    }
    return lines;
}

}  // namespace platform
