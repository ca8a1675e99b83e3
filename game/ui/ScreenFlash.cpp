/*
 * Fades an image by elapsed time and destroys its object when the time is up; start applies the
 * first alpha before update advances the clock.
 */
#include "game/ui/ScreenFlash.hpp"

#include "engine/core/Time.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/Image.hpp"

namespace game {

void ScreenFlash::start() {
    apply();
}

void ScreenFlash::update() {
    _elapsed += engine::Time::deltaTime();
    if (_elapsed >= seconds) {
        gameObject()->scene().destroy(gameObject());
        return;
    }
    apply();
}

void ScreenFlash::apply() {
    // At half time the default alpha is 0.8 * 0.25 = 0.2.
    const float t = seconds > 0 ? _elapsed / seconds : 1;
    if (auto* image = gameObject()->getComponentInChildren<engine::Image>())
        image->setAlpha(startAlpha * (1 - t) * (1 - t));
}

}  // namespace game
