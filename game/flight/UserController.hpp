#pragma once
#include "game/flight/Controller.hpp"

namespace game {

// Gravity plus a one-tap upward kick: a frame without a tap lowers speedY by gravity × time,
// a tap sets it to bouncePower (taps never add up). Positions follow the exact constant-
// acceleration path, so a flight is the same at every frame rate.
class UserController : public Controller {
public:
    using Controller::Controller;
    void reset() override;
    void update(float time) override;
    void fall() override;
    void flap() override;

private:
    void updateMouse(float time);
};

}  // namespace game
