#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/AnimationClip.hpp"
#include "engine/core/Handle.hpp"
#include "engine/render/Graphic.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {

// One clip playing on one object: its time, the curve targets bound when it starts, and the
// events crossed as it advances. Starting binds (and may allocate); advancing and applying do not.
// Each event fires once per pass over its time, in time order: those at 0 on the first advance
// after a start and after each loop's wrap, those at the end when a non-looping clip ends.
// Step tracks (active, sprite) write when their key changes, so code may change those between keys.
class ClipPlayback {
public:
    struct Advance {
        bool ended = false;        // a non-looping clip reached its end in this advance
        float overflow = 0;        // time left over past that end
        bool interrupted = false;  // an event handler restarted this playback or destroyed its owner
    };

    // Binds the clip's curves to objects below root and rewinds; a missing target is logged and skipped.
    void start(GameObject& root, std::shared_ptr<const AnimationClip> clip);
    void stop();
    // Moves the playhead on by seconds (at least 0) and fires the events crossed on root's components.
    // The owner is checked after each event, so a handler may destroy it.
    Advance advance(float seconds, const Component& owner);
    // Writes the curves' values at the current time to their targets.
    void apply();

    bool playing() const { return _clip != nullptr; }
    const AnimationClip* clip() const { return _clip.get(); }
    float time() const { return _time; }
    // Time over length, within [0, 1]; 1 once a non-looping clip has ended.
    float normalizedTime() const;
    bool ended() const { return _ended; }

private:
    struct Binding {
        Ref<GameObject> target;
        Ref<Graphic> graphic;
        std::size_t lastStep = static_cast<std::size_t>(-1);
    };

    // Fires events with from < time <= to (from <= time when includeFrom); false when interrupted.
    bool fire(float from, float to, bool includeFrom, const Component& owner);

    Ref<GameObject> _root;
    std::shared_ptr<const AnimationClip> _clip;
    std::vector<Binding> _bindings;
    float _time = 0;
    bool _fresh = false;
    bool _ended = false;
    bool _warnedNoReceiver = false;
    uint32_t _serial = 0;
};

}  // namespace engine
