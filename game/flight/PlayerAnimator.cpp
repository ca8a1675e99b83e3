/*
 * Turns each request into one state name and sends it through play, which does nothing while there
 * is no Animator. init has to run first, as it fetches the Animator from the same object.
 */
#include "game/flight/PlayerAnimator.hpp"

#include "engine/scene/GameObject.hpp"
#include "game/flight/PlayerAnimationIds.hpp"

namespace game {

void PlayerAnimator::init() {
    animator = gameObject()->getComponent<engine::Animator>();
    fly();
}

void PlayerAnimator::play(const char* state) {
    if (auto* a = animator.get()) a->play(state);
}

void PlayerAnimator::fly() {
    play(PlayerAnimationIds::Fly);
}
void PlayerAnimator::fall() {
    play(PlayerAnimationIds::Fall);
}
void PlayerAnimator::crash() {
    play(PlayerAnimationIds::Crash);
}
void PlayerAnimator::pause(bool isPause) {
    play(isPause ? PlayerAnimationIds::Pause : PlayerAnimationIds::Fly);
}

}  // namespace game
