#include "platform/sdl/FrameStats.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {
namespace {
double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
}  // namespace

void FrameStats::start() {
    _intervals.reserve(1 << 16);
    _started = true;
}

void FrameStats::frame() {
    if (!_started) return;
    const auto now = std::chrono::steady_clock::now();
    if (++_seen == kWarmUp) {
        _processCpuStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
        _threadCpuStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
    } else if (_seen > kWarmUp) {
        _intervals.push_back(std::chrono::duration<double, std::milli>(now - _last).count());
    }
    _last = now;
}

void FrameStats::drawn(std::chrono::steady_clock::duration renderTime) {
    if (_seen >= kWarmUp) _renderMs += std::chrono::duration<double, std::milli>(renderTime).count();
}

std::string FrameStats::summary() const {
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

}  // namespace platform
