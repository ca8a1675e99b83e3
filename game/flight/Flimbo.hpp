#pragma once
#include "engine/anim/Animator.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"

namespace game {

// The companion: flies into view at each run start and looks shocked when the plane falls.
class Flimbo : public engine::Component {
public:
    void init();
    void show();
    void fall();
    // A window of another width moves the companion with the screen's left edge.
    void onScreenResize() override;

    engine::Vec3 initialPosition;
    float shownHalfWidth = 0;  // half the visible width his place was laid out for
    engine::Ref<engine::Animator> animator;
};

}  // namespace game
