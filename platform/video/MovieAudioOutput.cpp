/*
 * Plays a movie's sound through SDL_mixer and derives the movie clock from it. Once start() has
 * set the hook, the sound thread calls mix(), whose fill() pulls samples from the decoder and
 * notes under _clockMutex what it handed over and when. clock() works out the time being heard
 * from those notes, on whichever thread asks.
 */
#include "platform/video/MovieAudioOutput.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstring>

namespace platform {

MovieAudioOutput::~MovieAudioOutput() {
    stop();
}

std::optional<AudioFormat> MovieAudioOutput::mixerFormat() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || rate <= 0 || channels <= 0)
        return std::nullopt;
    return AudioFormat{rate, channels};
}

bool MovieAudioOutput::start(MovieDecoder* decoder) {
    stop();
    const auto format = mixerFormat();
    if (!format || !decoder) return false;
    _format = *format;
    // Room for 8192 frames, 16384 samples in stereo, allocated before the hook is set so that the
    // callback need not allocate.
    _buffer.assign(8192 * static_cast<std::size_t>(_format.channels), 0);
    resetClock();
    _decoder = decoder;
    Mix_HookMusic(&MovieAudioOutput::mix, this);
    return true;
}

void MovieAudioOutput::stop() {
    // Without a start there is no hook of ours, and clearing it could silence someone else's.
    if (!_decoder) return;
    // Mix_HookMusic takes the device lock: the callback is not running when it returns.
    Mix_HookMusic(nullptr, nullptr);
    _decoder = nullptr;
}

void MovieAudioOutput::mix(void* self, uint8_t* stream, int length) {
    static_cast<MovieAudioOutput*>(self)->fill(stream, length);
}

void MovieAudioOutput::fill(uint8_t* stream, int length) {
    // Pausing, muting or a short read then leaves silence, not stale bytes.
    std::memset(stream, 0, static_cast<std::size_t>(length));
    if (_paused || !_decoder) return;
    const auto channels = static_cast<std::size_t>(_format.channels);
    // Bytes to frames: 4096 bytes of stereo are 1024 frames.
    std::size_t wanted = static_cast<std::size_t>(length) / (channels * sizeof(int16_t));
    wanted = std::min(wanted, _buffer.size() / channels);
    double endPts = 0;
    const std::size_t got = _decoder->readAudio(_buffer.data(), wanted, endPts);
    if (got == 0) return;
    // Muted sound is still consumed, so the clock keeps running.
    if (!_muted) std::memcpy(stream, _buffer.data(), got * channels * sizeof(int16_t));
    std::lock_guard lock(_clockMutex);
    _haveClock = true;
    _endPts = endPts;
    _latency = static_cast<double>(wanted) / _format.rate;
    _handedAt = SDL_GetPerformanceCounter();
}

std::optional<double> MovieAudioOutput::clock() const {
    std::lock_guard lock(_clockMutex);
    if (!_haveClock) return std::nullopt;
    // With an end of 10.0, a latency of 0.02 and 0.005 s gone by, this gives 9.985; without new
    // sound it stops at 10.0.
    const double since = static_cast<double>(SDL_GetPerformanceCounter() - _handedAt) /
                         static_cast<double>(SDL_GetPerformanceFrequency());
    // What was handed over starts sounding about one buffer later and lasts one buffer.
    return _endPts - _latency + std::clamp(since, 0.0, _latency);
}

void MovieAudioOutput::resetClock() {
    std::lock_guard lock(_clockMutex);
    _haveClock = false;
}

}  // namespace platform
