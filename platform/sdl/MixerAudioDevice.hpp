#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Result.hpp"

struct Mix_Chunk;

namespace platform {

// Sound on SDL_mixer: clips decoded once by resource path, each voice on a mixer channel
// (more channels are made when all are busy). A voice id names one play: it reads as not
// playing once its clip ended or it was stopped, even after its channel plays something else.
// Muting sets the mixer's master volume; pausing pauses every channel.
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
    bool muted() const override { return _muted; }
    int channelCount() const { return static_cast<int>(_generations.size()); }

private:
    struct Clip {
        std::string path;
        Mix_Chunk* chunk;
        double length;
    };
    int channelOf(engine::VoiceId voice) const;
    std::vector<Clip> _clips;
    std::vector<int> _generations;  // per channel: which play it holds
    int _bytesPerSecond = 0;
    bool _open = false;
    bool _paused = false;
    bool _muted = false;
};

}  // namespace platform
