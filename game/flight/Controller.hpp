#pragma once
#include "engine/core/Handle.hpp"
#include "engine/scene/GameObject.hpp"

namespace game {

// Base of flight controllers: a velocity and an active flag applied to a transform.
// The base operations do nothing.
class Controller {
public:
    explicit Controller(engine::GameObject& target) : transform(&target) {}
    virtual ~Controller() = default;

    virtual void reset() {}
    virtual void update(float /*time*/) {}
    virtual void fall() {}
    // One climb, as a tap gives it.
    virtual void flap() {}
    void setActive(bool active) { isActive = active; }

    bool isActive = false;
    float speedX = 0;
    float speedY = 0;
    engine::Ref<engine::GameObject> transform;
};

}  // namespace game
