#pragma once
#include "engine/anim/Animator.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"

namespace game {

// Plays the plane's named states at once (never through triggers).
class PlayerAnimator : public engine::Component {
public:
    void init();
    void fly();
    void fall();
    void crash();
    void pause(bool isPause);

    engine::Ref<engine::Animator> animator;

private:
    void play(const char* state);
};

}  // namespace game
