#pragma once
#include <string>

#include "engine/audio/AudioDevice.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

// Plays one clip at a time on the audio device. Is-playing is true from play until the clip
// ends or stop is called.
class AudioSource : public Component {
public:
    std::string clipPath;  // resource path ("Audio/engineloop4"); may be empty
    float volume = 1;
    bool loop = false;
    bool playOnAwake = false;

    template <class T>
    static void reflect(T& r) {
        r.field("clip", &AudioSource::clipPath).field("volume", &AudioSource::volume).field("loop", &AudioSource::loop);
        r.field("playOnAwake", &AudioSource::playOnAwake);
    }

    void setClip(ClipId clip) { _clip = clip; }
    ClipId clip() const { return _clip; }
    void setVolume(float v);
    void play();
    void stop();
    bool isPlaying() const;

    void awake() override;
    void onDestroy() override { stop(); }

private:
    ClipId _clip = -1;
    VoiceId _voice = -1;
};

}  // namespace engine
