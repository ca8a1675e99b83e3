#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Frame timing for --frame-stats: the intervals between frames and the CPU the process and
// its main thread spent per frame, summarised in one line at exit. The first kWarmUp frames
// (textures loading, texts rasterising) are left out of that line: the figures are the steady
// state. A second line covers every frame: the longest and p99 frame work (start of the frame
// to its present), the time from process start to the first present, memory, and, when the
// process runs with the allocation counter preloaded (tools/perf), allocations per frame and
// how many steady frames had any allocation of ours (ours_frames: 0 is a steady program).
class FrameStats {
public:
    static constexpr std::size_t kWarmUp = 60;
    void start();
    // One frame began now.
    void frame();
    // The time spent drawing and presenting the frame.
    void drawn(std::chrono::steady_clock::duration renderTime);
    std::string summary() const;
    std::string figures() const;
    std::size_t frames() const { return _intervals.size(); }

private:
    void sampleMemory();

    std::vector<double> _intervals;  // milliseconds
    std::vector<double> _work;       // milliseconds, every frame
    std::chrono::steady_clock::time_point _last;
    std::size_t _seen = 0;
    double _processCpuStart = 0, _threadCpuStart = 0;
    double _renderMs = 0;
    bool _started = false;
    double _firstPresentSeconds = -1;
    using Counts = void (*)(unsigned long long*, unsigned long long*);
    Counts _counts = nullptr;
    using Mark = void (*)(unsigned long long);
    Mark _mark = nullptr;  // marks a frame's start in the counter's trace, when it keeps one
    unsigned long long _oursAtWarmUp = 0, _allAtWarmUp = 0;
    unsigned long long _oursLast = 0, _allLast = 0;
    unsigned long long _oursMax = 0, _allMax = 0;  // most in one steady frame
    std::size_t _oursFrames = 0;                   // steady frames with any allocation of ours
    long _anonPeakKb = 0;
};

}  // namespace platform
