/*
 * Moves objects along eased offsets, from one list that each step walks in order of creation.
 * Cancelling and finishing only set a flag, and flagged entries leave the list at the end of a
 * step, so the walk's indices hold while callbacks add or cancel tweens. Until then they still
 * count as live.
 */
#include "engine/tween/TweenManager.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {

TweenId TweenManager::moveBy(GameObject& target, Vec3 offset, float duration, float delay, EasingFunction easing,
                             std::function<void()> onComplete) {
    const TweenId id = _nextId++;
    _tweens.push_back(Tween{id, Ref<GameObject>(&target), offset, {}, duration, delay, 0, false, false,
                            Time::frameCount(), easing ? easing : easing::linear, std::move(onComplete)});
    return id;
}

void TweenManager::cancel(TweenId id) {
    for (auto& t : _tweens)
        if (t.id == id) t.cancelled = true;
}

void TweenManager::cancelAll(const GameObject& target) {
    for (auto& t : _tweens)
        if (t.target.get() == &target) t.cancelled = true;
}

void TweenManager::shiftAll(const GameObject& target, Vec3 delta) {
    // A tween still in its delay needs no shift: it reads its start from the object when it
    // begins.
    for (auto& t : _tweens)
        if (t.started && !t.cancelled && t.target.get() == &target) t.start = t.start + delta;
}

void TweenManager::step(float dt) {
    // Index loop: completion callbacks may start new tweens.
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        Tween& t = _tweens[i];
        GameObject* o = t.target.get();
        if (t.cancelled || !o) {
            t.cancelled = true;
            continue;
        }
        if (Time::frameCount() <= t.createdFrame || !o->activeInHierarchy()) continue;
        t.elapsed += dt;
        if (t.elapsed + 1e-5f < t.delay) continue;
        if (!t.started) {
            t.started = true;
            t.start = o->localPosition();
        }
        const float moving = t.elapsed - t.delay;
        // With delay 0.5 and duration 1, an elapsed time of 1.0 gives moving 0.5, half the offset
        // on a linear curve. A zero duration is done at once, which also avoids the division.
        const bool done = t.duration <= 0 || moving + 1e-5f >= t.duration;
        const float k = done ? 1.0f : t.easing(std::clamp(moving / t.duration, 0.0f, 1.0f));
        o->setLocalPosition(t.start + t.offset * k);
        if (done) {
            t.cancelled = true;
            // Moved out first because a callback that adds a tween may reallocate the list and
            // leave t dangling.
            auto callback = std::move(t.onComplete);
            if (callback) callback();
        }
    }
    std::erase_if(_tweens, [](const Tween& t) { return t.cancelled; });
}

}  // namespace engine
