/*
 * Each frame of a shake overwrites the object's local x and y with a fading offset and keeps z, so
 * other code can't hold a position there; the last frame and onDisable set both back to zero.
 */
#include "game/flight/ScreenShake.hpp"

#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/scene/GameObject.hpp"

namespace game {

void ScreenShake::shake(float amplitude, float seconds) {
    if (seconds <= 0) return;
    // The running shake's amplitude scaled by the time left: at 10 with half the time left it is
    // 5, so a new 4 is ignored and a 6 takes over.
    const float now = _duration > 0 ? _amplitude * (_remaining / _duration) : 0;
    if (isShaking() && amplitude < now) return;
    _amplitude = amplitude;
    _duration = _remaining = seconds;
}

void ScreenShake::update() {
    if (_remaining <= 0) return;
    const float dt = engine::Time::deltaTime();
    _remaining -= dt;
    _phase += dt;
    const float fade = _remaining > 0 ? _remaining / _duration : 0;
    const float a = _amplitude * fade * fade;
    const float x = a * (std::sin(_phase * 71.0f) * 0.7f + std::sin(_phase * 113.0f) * 0.3f);
    const float y = a * (std::sin(_phase * 89.0f + 1.3f) * 0.7f + std::sin(_phase * 53.0f) * 0.3f);
    const engine::Vec3 p = gameObject()->localPosition();
    gameObject()->setLocalPosition({_remaining > 0 ? x : 0, _remaining > 0 ? y : 0, p.z});
}

void ScreenShake::onDisable() {
    _remaining = 0;
    const engine::Vec3 p = gameObject()->localPosition();
    gameObject()->setLocalPosition({0, 0, p.z});
}

}  // namespace game
