#include "platform/sdl/FrameStats.hpp"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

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
    for (const char* q = p + 1; *q; ++q)
        if (*q == ' ' && ++field == 22) {
            start = std::strtoull(q + 1, nullptr, 10);
            break;
        }
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9 -
           static_cast<double>(start) / ticks;
}

// Read with plain calls into the stack: the figures must not count allocations of their own.
long statusKb(const char* key) {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[4096];
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    text[n] = 0;
    const char* at = std::strstr(text, key);
    return at ? std::strtol(at + std::strlen(key), nullptr, 10) : 0;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}
}  // namespace

void FrameStats::start() {
    _intervals.reserve(1 << 16);
    _work.reserve(1 << 16);
    _counts = reinterpret_cast<Counts>(dlsym(RTLD_DEFAULT, "fw_alloc_counts"));
    _mark = reinterpret_cast<Mark>(dlsym(RTLD_DEFAULT, "fw_alloc_frame"));
    _started = true;
}

void FrameStats::frame() {
    if (!_started) return;
    const auto now = std::chrono::steady_clock::now();
    if (_mark) _mark(_seen + 1);
    if (_counts) {
        unsigned long long ours = 0, all = 0;
        _counts(&ours, &all);
        if (_seen > kWarmUp) {
            if (ours != _oursLast) ++_oursFrames;
            _oursMax = std::max(_oursMax, ours - _oursLast);
            _allMax = std::max(_allMax, all - _allLast);
        }
        _oursLast = ours;
        _allLast = all;
        if (_seen + 1 == kWarmUp) {
            _oursAtWarmUp = ours;
            _allAtWarmUp = all;
        }
    }
    if (++_seen == kWarmUp) {
        _processCpuStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        _threadCpuStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    } else if (_seen > kWarmUp) {
        _intervals.push_back(std::chrono::duration<double, std::milli>(now - _last).count());
    }
    if (_seen % 60 == 1) sampleMemory();
    _last = now;
}

void FrameStats::sampleMemory() {
    _anonPeakKb = std::max(_anonPeakKb, statusKb("RssAnon:"));
}

void FrameStats::drawn(std::chrono::steady_clock::duration renderTime) {
    if (!_started) return;
    const auto now = std::chrono::steady_clock::now();
    if (_firstPresentSeconds < 0) _firstPresentSeconds = secondsSinceStart();
    if (_work.size() < _work.capacity()) _work.push_back(std::chrono::duration<double, std::milli>(now - _last).count());
    if (_seen >= kWarmUp) _renderMs += std::chrono::duration<double, std::milli>(renderTime).count();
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
    if (_mark) _mark(0);  // what follows in the trace is the program's exit, no frame's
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
        std::snprintf(a, sizeof a, "ours_per_frame=%.2f all_per_frame=%.2f ours_max=%llu all_max=%llu ours_frames=%zu",
                      static_cast<double>(_oursLast - (shortRun ? 0 : _oursAtWarmUp)) / frames,
                      static_cast<double>(_allLast - (shortRun ? 0 : _allAtWarmUp)) / frames, _oursMax, _allMax,
                      _oursFrames);
        allocations = a;
    }
    const double first = _work.front();
    const auto over = [&](double ms) {
        return std::count_if(_work.begin() + 1, _work.end(), [ms](double w) { return w > ms; });
    };
    char line[512];
    std::snprintf(line, sizeof line,
                  "frame figures: frames=%zu first_present_s=%.3f first_frame_ms=%.2f longest_ms=%.2f "
                  "p99_ms=%.2f later_longest_ms=%.2f later_over_20ms=%td later_over_25ms=%td peak_rss_mb=%.1f "
                  "anon_peak_mb=%.1f %s",
                  _work.size(), _firstPresentSeconds, first, *std::max_element(_work.begin(), _work.end()),
                  percentile(_work, 0.99),
                  _work.size() > 1 ? *std::max_element(_work.begin() + 1, _work.end()) : 0.0, over(20), over(25), static_cast<double>(statusKb("VmHWM:")) / 1024.0,
                  static_cast<double>(std::max(_anonPeakKb, statusKb("RssAnon:"))) / 1024.0, allocations.c_str());
    return line;
}

}  // namespace platform
