#pragma once
#include <chrono>
#include <string>
#include <vector>

namespace platform {

// Frame timing for --frame-stats: the intervals between frames and the CPU the process and
// its main thread spent per frame, summarised in one line at exit. The first kWarmUp frames
// (textures loading, texts rasterising) are left out: the figures are the steady state.
class FrameStats {
public:
    static constexpr std::size_t kWarmUp = 60;
    void start();
    // One frame began now.
    void frame();
    // The time spent drawing and presenting the frame.
    void drawn(std::chrono::steady_clock::duration renderTime);
    std::string summary() const;
    std::size_t frames() const { return _intervals.size(); }

private:
    std::vector<double> _intervals;  // milliseconds
    std::chrono::steady_clock::time_point _last;
    std::size_t _seen = 0;
    double _processCpuStart = 0, _threadCpuStart = 0;
    double _renderMs = 0;
    bool _started = false;
};

}  // namespace platform
