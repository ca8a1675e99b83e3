/*
 * Drives scale, rotation and alpha from one cosine wave over time. Enabling restarts the clock and
 * applies a first step at once.
 */
#include "game/ui/Twinkle.hpp"

#include <cmath>
#include <numbers>

#include "engine/core/Time.hpp"
#include "engine/render/Graphic.hpp"
#include "engine/scene/GameObject.hpp"

namespace game {

void Twinkle::onEnable() {
    _elapsed = 0;
    update();
}

void Twinkle::update() {
    _elapsed += engine::Time::deltaTime();
    // With period 0.9 and phase 0, 0.45 seconds gives half a cycle, so wave is 1 and the scale is
    // size. A period of 0 or less holds wave at 0.
    const float cycles = period > 0 ? _elapsed / period + phase : 0;
    const float wave = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * cycles);  // 0..1..0
    const float s = size * (0.35f + 0.65f * wave);
    gameObject()->setLocalScale({s, s, 1});
    gameObject()->setLocalRotation(cycles * 40.0f);
    if (auto* g = gameObject()->getComponent<engine::Graphic>()) g->setAlpha(0.3f + 0.7f * wave);
}

}  // namespace game
