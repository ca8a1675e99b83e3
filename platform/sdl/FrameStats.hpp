#pragma once
#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Frame timing for --frame-stats: the intervals between frames and the CPU the process and
// its main thread spent per frame, summarised in one line at exit. The first kWarmUp frames
// (textures loading, texts rasterising) are left out of that line: the figures are the steady
// state. A second line covers every frame: the longest and p99 frame work (start of the frame
// to its present), the time from process start to the first present, memory, how soon a press
// reached the screen (from when it happened to the present of the frame that took it) and,
// when the process runs with the allocation counter preloaded (tools/perf), allocations per
// frame and how many steady frames had any allocation of ours (ours_frames: 0 is a steady
// program). Then a line per screen shown (engine::ShownScreen) with the same figures for its
// frames. Everything is kept in storage reserved at start: measuring allocates nothing a frame.
class FrameStats {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kWarmUp = 60;
    void start();
    // One frame began now.
    void frame();
    // A press this frame takes, and when it happened.
    void pressed(Clock::time_point happened);
    // The time spent drawing and presenting the frame.
    void drawn(Clock::duration renderTime);
    std::string summary() const;
    std::string figures() const;
    // "screen figures: screen=NAME ..." lines, one per screen, in the order they first showed.
    std::vector<std::string> screens() const;
    std::size_t frames() const { return _intervals.size(); }

private:
    struct Screen {
        std::array<char, 48> name{};
        unsigned visits = 0;
        std::size_t frames = 0;
        double cpuMs = 0;      // the whole process's
        double mainCpuMs = 0;  // the main thread's: the frames' own work, no worker's
        double firstMs = -1;
        double longestMs = 0;
        // Allocations in the frames after each visit's first (which builds the screen).
        unsigned long long ours = 0, all = 0;
        std::size_t allocFrames = 0;
        long rssPeakKb = 0, anonPeakKb = 0;
    };
    static constexpr std::size_t kScreens = 24;
    static constexpr std::size_t kPending = 16;
    void sampleMemory(Screen* screen);
    Screen& currentScreen();

    std::vector<double> _intervals;  // milliseconds
    std::vector<double> _work;       // milliseconds, every frame
    std::vector<std::uint8_t> _screenOf;                // every frame's screen
    std::vector<std::pair<float, std::uint8_t>> _taps;  // press to present, ms, and its screen
    std::array<Clock::time_point, kPending> _pending{};
    std::size_t _pendingCount = 0;
    std::array<Screen, kScreens> _screens{};
    std::size_t _screenCount = 0;
    std::size_t _screen = 0;           // the screen of the frame last presented
    std::size_t _lastFrameScreen = 0;  // of the frame before this one, for its CPU and allocations
    bool _lastFrameCounts = false;     // whether that frame was past its visit's first
    std::size_t _framesInVisit = 0;
    unsigned _screenChanges = ~0u;
    Clock::time_point _last;
    std::size_t _seen = 0;
    double _processCpuStart = 0, _threadCpuStart = 0;
    double _processCpuBegin = 0, _processCpuLast = 0;
    double _threadCpuBegin = 0, _threadCpuLast = 0;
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
