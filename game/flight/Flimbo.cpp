/*
 * Slides the companion in from its starting position and keeps its distance from the screen's left
 * edge when the width changes. init must run before show, which starts from the position saved
 * there. show records the half width it used, and onScreenResize corrects by the difference.
 */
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
    // A tween left from an earlier run would go on moving the object after the position is put
    // back.
    gameObject()->scene().tweens().cancelAll(*gameObject());
    gameObject()->setPosition(initialPosition);
    shownHalfWidth = engine::View::kOrthographicSize * engine::View::aspect();
    // A wider view shortens the move by as much as its left edge lies further out: half widths of
    // 600 and 640 give 84 and 44.
    const float x = 684.0f - shownHalfWidth;
    gameObject()->scene().tweens().moveBy(*gameObject(), {x, 0, 0}, 0.5f, 1.0f,
                                          engine::easing::easeInOutExpo);
}

void Flimbo::onScreenResize() {
    // Zero means show has not yet placed the companion, so there is nothing to correct.
    if (shownHalfWidth == 0) return;
    const float half = engine::View::kOrthographicSize * engine::View::aspect();
    const engine::Vec3 delta{shownHalfWidth - half, 0, 0};
    shownHalfWidth = half;
    if (delta.x == 0) return;
    engine::GameObject* o = gameObject();
    o->setPosition(o->position() + delta);
    // A running tween has to shift too, or it would carry the object to a place meant for the old
    // width.
    o->scene().tweens().shiftAll(*o, delta);
}

void Flimbo::fall() {
    if (animator) animator->play(FlimboAnimationIds::Fall);
}

}  // namespace game
