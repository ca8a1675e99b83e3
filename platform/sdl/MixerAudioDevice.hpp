#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Result.hpp"
#include "platform/sdl/ClipLoader.hpp"

namespace platform {

// Sound on SDL_mixer's device: clips decoded once by resource path (on a thread of their own,
// each one finished on the spot if it is played or measured before that thread reached it) and
// kept as 16-bit samples, one channel where the sound has one; voices are mixed into the
// mixer's output after its own channels (a movie's sound). More voices are made when all are
// busy. A voice id names one play: it reads as not playing once its clip ended or it was
// stopped, even after its slot plays something else. Muting silences the voices (they go on);
// pausing holds them.
class MixerAudioDevice : public engine::AudioDevice {
public:
    MixerAudioDevice() = default;
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

    // Opens the sound device; fails when there is none.
    engine::Result<void> open();
    void close();

    engine::ClipId loadClip(const std::string& resourcePath) override;
    double clipLength(engine::ClipId clip) const override;
    engine::VoiceId play(engine::ClipId clip, float volume, bool loop) override;
    void stop(engine::VoiceId voice) override;
    bool isPlaying(engine::VoiceId voice) const override;
    void setVolume(engine::VoiceId voice, float volume) override;
    void setPaused(bool paused) override;
    void setMuted(bool muted) override;
    bool muted() const override { return _muted.load(); }
    // Takes in the clips the loading thread has finished (a decoding failure is logged then).
    void update(double gameTime) override;
    // Clips asked for wait to be decoded until startLoading() (the first picture is up).
    void holdLoading() { _loader.hold(); }
    void startLoading() { _loader.release(); }
    // The first frame is up: decoding yields to the frames from now on.
    void background() { _loader.background(); }
    // Every clip asked for is decoded (or found not to decode).
    bool allDecoded() const { return _loader.idle(); }
    int channelCount() const { return static_cast<int>(_voices.size()); }

private:
    struct Clip {
        std::string path;
        std::vector<int16_t> samples;  // interleaved, `channels` a frame
        int channels = 0;
        double length = 0;
        bool ready = false;  // decoded, or found not to decode
    };
    struct Voice {
        const Clip* clip = nullptr;
        std::size_t frame = 0;  // the next frame to play
        int volume = 0;         // of 128
        bool loop = false;
        bool active = false;
        int generation = 0;
    };
    static void mixCallback(void* self, uint8_t* stream, int bytes);
    void mix(int16_t* out, std::size_t frames);
    int slotOf(engine::VoiceId voice) const;  // caller holds _voiceMutex
    // The clip decoded by now, or nullptr when it cannot be.
    const Clip* ready(engine::ClipId clip) const;
    void accept(Clip& clip, ClipLoader::Decoded decoded) const;
    mutable std::deque<Clip> _clips;  // a deque: voices point at clips while more are loaded
    mutable ClipLoader _loader;
    unsigned _seenDecoded = 0;
    mutable std::mutex _voiceMutex;  // the voices, shared with the sound thread
    std::vector<Voice> _voices;
    int _rate = 0;
    int _deviceChannels = 0;
    bool _open = false;
    std::atomic<bool> _paused{false};
    std::atomic<bool> _muted{false};
};

}  // namespace platform
