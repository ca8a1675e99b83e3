#include "game/flight/Flimbo.hpp"

#include "engine/core/Easing.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/flight/FlimboAnimationIds.hpp"

namespace game {

void Flimbo::init() {
    initialPosition = gameObject()->position();
    animator = gameObject()->getComponent<engine::Animator>();
}

void Flimbo::show() {
    if (animator) animator->play(FlimboAnimationIds::Idle);
    gameObject()->scene().tweens().cancelAll(*gameObject());
    gameObject()->setPosition(initialPosition);
    const float x = 684.0f - engine::View::kOrthographicSize * engine::View::aspect();
    gameObject()->scene().tweens().moveBy(*gameObject(), {x, 0, 0}, 0.5f, 1.0f,
                                          engine::easing::easeInOutExpo);
}

void Flimbo::fall() {
    if (animator) animator->play(FlimboAnimationIds::Fall);
}

}  // namespace game
