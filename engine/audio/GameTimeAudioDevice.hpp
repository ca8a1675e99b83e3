#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioDevice.hpp"

namespace engine {

// A silent device on which a voice plays for its clip's real length in game time, so
// is-playing flips at the same moment it would with sound. Used headless and in tests.
class GameTimeAudioDevice : public AudioDevice {
public:
    GameTimeAudioDevice() { _voices.reserve(32); }  // the peak of sounds at once, so play never grows it
    ClipId loadClip(const std::string& resourcePath) override;
    double clipLength(ClipId clip) const override;
    VoiceId play(ClipId clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    bool isPlaying(VoiceId voice) const override;
    void setVolume(VoiceId voice, float volume) override;
    void setPaused(bool paused) override { _paused = paused; }
    void setMuted(bool muted) override { _muted = muted; }
    bool muted() const override { return _muted; }
    void update(double gameTime) override;
    std::size_t voicesPlaying() const;

private:
    struct Clip {
        std::string path;
        double length;
    };
    struct Voice {
        ClipId clip = -1;
        double endsAt = 0;
        bool loop = false;
        bool playing = false;
        float volume = 1;
    };
    std::vector<Clip> _clips;
    std::vector<Voice> _voices;
    double _now = 0;
    bool _paused = false;
    bool _muted = false;
};

}  // namespace engine
