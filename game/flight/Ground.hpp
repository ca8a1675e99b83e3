#pragma once
#include "engine/scene/Component.hpp"

namespace game {

// Contact detector on the ground: the plane that touches it crashes.
class Ground : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
