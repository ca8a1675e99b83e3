#pragma once
#include "engine/scene/Component.hpp"

namespace game {

// Contact detector on an obstacle: the plane that touches it falls.
class Obstacle : public engine::Component {
public:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
