#pragma once
#include <string>

namespace engine {

using ClipId = int;   // -1: no clip
using VoiceId = int;  // -1: nothing playing

// What the engine needs from a sound backend. Clips are loaded by resource path
// ("Audio/engineloop4" → assets/Audio/engineloop4.ogg or .wav) and decoded once.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual ClipId loadClip(const std::string& resourcePath) = 0;
    virtual double clipLength(ClipId clip) const = 0;
    virtual VoiceId play(ClipId clip, float volume, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual bool isPlaying(VoiceId voice) const = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // Pauses every voice while the window is in the background.
    virtual void setPaused(bool paused) = 0;
    // Mutes at the mixer: voices go on, silently.
    virtual void setMuted(bool muted) = 0;
    virtual bool muted() const = 0;
    // Advances a device that plays in game time (the headless one).
    virtual void update(double /*gameTime*/) {}
};

// The device the game plays on: set by the program at start, a silent game-time device otherwise.
class Audio {
public:
    static AudioDevice& device();
    static void setDevice(AudioDevice* device);
};

}  // namespace engine
