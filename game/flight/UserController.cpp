#include "game/flight/UserController.hpp"

#include "engine/input/Input.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/data/GameDataManager.hpp"
#include "engine/ui/UIHit.hpp"

namespace game {

void UserController::reset() {
    isActive = false;
    speedX = 0;
    speedY = 0;
}

void UserController::fall() {
    const GameData& data = GameDataManager::current();
    isActive = false;
    speedX = data.fallSpeedX;
    speedY = data.fallSpeedY;
}

void UserController::flap() {
    AudioManager::instance()->play(AudioIds::engineRev, 1.0f);
    speedY = GameDataManager::current().bouncePower;
}

void UserController::updateMouse(float time) {
    // Under gravity the exact step moves by the mean of the speeds at the frame's two ends.
    const float before = speedY;
    speedY = before - GameDataManager::current().gravity * time;
    const float dy = (before + speedY) * 0.5f * time;
    // The kick takes effect from the end of this frame: the climb that follows is the same
    // parabola whatever the frame time.
    if (engine::Input::pointerDown() && !engine::UIHit::pointerOverGui()) flap();
    engine::GameObject* t = transform.get();
    if (!t) return;
    auto p = t->localPosition();
    t->setLocalPosition({p.x + speedX * time, p.y + dy, p.z});
}

void UserController::update(float time) {
    if (isActive) {
        updateMouse(time);
        return;
    }
    engine::GameObject* t = transform.get();
    if (!t) return;
    auto p = t->localPosition();
    t->setLocalPosition({p.x + speedX * time, p.y + speedY * time, p.z});
}

}  // namespace game
