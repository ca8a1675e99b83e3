#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/ClipPlayback.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace engine {

// Plays one of a set of named clips on its object, each with its own playback speed (default 1).
// Speed 0 (or below) holds the current frame; raising it plays on from that frame. The clips listed in
// `clips` load at awake; with playAutomatically the first of them starts then.
class AnimationPlayer : public Component {
public:
    std::vector<std::string> clips;  // resource paths; a clip is named by its "name" or its path's last part
    bool playAutomatically = true;

    template <class T>
    static void reflect(T& r) {
        r.field("clips", &AnimationPlayer::clips)
            .field("playAutomatically", &AnimationPlayer::playAutomatically);
    }

    // Adds a clip made in code (or loaded elsewhere); a clip of the same name is replaced.
    void addClip(std::shared_ptr<const AnimationClip> clip);
    // Starts the named clip from its start, in place of the one playing. Unknown names log one line.
    void play(std::string_view name);
    void stop();
    void setSpeed(std::string_view name, float speed);
    // The named clip's speed; 0 (and one log line) for an unknown name.
    float speed(std::string_view name) const;
    // True while the named clip is the current one and has not reached the end (a frozen clip plays).
    bool isPlaying(std::string_view name) const;
    // The playing clip's time, 0 when none plays.
    float time() const { return _playback.time(); }

    void awake() override;
    void animate(float dt) override;

private:
    struct Entry {
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1;
    };
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t find(std::string_view name) const;
    std::size_t findOrLog(std::string_view name) const;

    std::vector<Entry> _entries;
    std::size_t _playing = kNone;
    ClipPlayback _playback;
};

}  // namespace engine
