#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Easing.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Math.hpp"

namespace engine {

class GameObject;
using TweenId = uint64_t;

// Relative moves of an object's local position: after a delay, over a duration, along an
// easing curve, with an optional completion callback called once. Counting starts in the
// frame after the tween is made; a tween pauses while its object is inactive and just ends
// if the object is destroyed.
class TweenManager {
public:
    TweenId moveBy(GameObject& target, Vec3 offset, float duration, float delay = 0,
                   EasingFunction easing = easing::linear, std::function<void()> onComplete = {});
    void cancel(TweenId id);
    void cancelAll(const GameObject& target);
    // Moves the path of the target's running moves by `delta` (a re-layout that moved the
    // object), so they end where they would have, moved by the same amount.
    void shiftAll(const GameObject& target, Vec3 delta);
    void step(float dt);
    std::size_t liveCount() const { return _tweens.size(); }
    void clear() { _tweens.clear(); }

private:
    struct Tween {
        TweenId id;
        Ref<GameObject> target;
        Vec3 offset;
        Vec3 start;
        float duration;
        float delay;
        float elapsed = 0;
        bool started = false;
        bool cancelled = false;
        uint64_t createdFrame;
        EasingFunction easing;
        std::function<void()> onComplete;
    };
    std::vector<Tween> _tweens;
    TweenId _nextId = 1;
};

}  // namespace engine
