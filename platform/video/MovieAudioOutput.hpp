#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/video/MovieDecoder.hpp"

namespace platform {

// A movie's sound through the mixer the game already has open: SDL_mixer's music hook,
// which the game's sounds (on mixer channels) never use, so no second device is opened.
// The sound it has handed to the device is the movie's master clock.
class MovieAudioOutput {
public:
    MovieAudioOutput() = default;
    ~MovieAudioOutput();
    MovieAudioOutput(const MovieAudioOutput&) = delete;
    MovieAudioOutput& operator=(const MovieAudioOutput&) = delete;

    // The open mixer's format when it is signed 16-bit; none without a mixer.
    static std::optional<AudioFormat> mixerFormat();

    // Hooks the decoder's sound into the mixer; false when no usable mixer is open.
    bool start(MovieDecoder* decoder);
    // Unhooks; once it returns the sound thread no longer touches the decoder.
    void stop();
    bool running() const { return _decoder != nullptr; }

    void setPaused(bool paused) { _paused = paused; }
    void setMuted(bool muted) { _muted = muted; }
    // The movie time being heard now; none until sound has been handed over since the start or
    // the last reset.
    std::optional<double> clock() const;
    // Forgets the clock (after a jump).
    void resetClock();

private:
    static void mix(void* self, uint8_t* stream, int length);
    void fill(uint8_t* stream, int length);

    MovieDecoder* _decoder = nullptr;
    AudioFormat _format;
    std::atomic<bool> _paused{false};
    std::atomic<bool> _muted{false};
    std::vector<int16_t> _buffer;
    mutable std::mutex _clockMutex;
    bool _haveClock = false;
    double _endPts = 0;      // movie time just after the last sample handed over
    double _latency = 0;     // seconds of the last hand-over
    uint64_t _handedAt = 0;  // performance counter then
};

}  // namespace platform
