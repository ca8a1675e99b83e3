/*
 * Takes the plane through a run: init or reset starts the entry slide, whose end marks it ready,
 * and update then moves it through the controller and tilts the picture. After fall the updates go
 * on with the controller's fall speeds, until crash sets _isDead. init must come before reset,
 * flap, fall and setControllerActive, which use _controller without a check. The loop's handle and
 * _engineLoopPaused decide whether leaving a pause starts the hum again.
 */
#include "game/flight/Player.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Easing.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/flight/UserController.hpp"
#include "game/util/Util.hpp"

namespace game {

namespace {
// The crash voice is drawn from these, each with equal chance.
constexpr AudioIds kCrashVoices[] = {AudioIds::groan, AudioIds::death1,   AudioIds::death2,
                                     AudioIds::blast, AudioIds::grumble1, AudioIds::grumble2,
                                     AudioIds::wumpet};
// Tilt: degrees per unit of vertical speed, its limits, and how fast it follows (per second).
constexpr float kTiltPerSpeed = 0.045f;
constexpr float kTiltUp = 24.0f;
constexpr float kTiltDown = -32.0f;
constexpr float kTiltRate = 10.0f;
}  // namespace

void Player::init() {
    _isDead = false;
    _isActive = true;
    _isReady = false;
    _controller = std::make_unique<UserController>(*gameObject());
    _tilt = gameObject()->findChild("Tilt");
    _tiltAngle = 0;
    cachedParticleSystem = gameObject()->getComponentInChildren<engine::ParticleEmitter>();
    animator = gameObject()->getComponentInChildren<PlayerAnimator>();
    if (animator) animator->init();
    AudioManager::instance()->play(AudioIds::engineStart, 1.0f);
    engineLoopAudio = AudioManager::instance()->playLooped(AudioIds::engineLoop, 1.0f);
    _initialPosition = gameObject()->position();
    startEntry();
}

void Player::reset() {
    _isDead = false;
    _isActive = true;
    _isReady = false;
    _controller->reset();
    if (animator) animator->fly();
    setEmission(true);
    AudioManager::instance()->play(AudioIds::engineStart, 1.0f);
    engineLoopAudio = AudioManager::instance()->playLooped(AudioIds::engineLoop, 1.0f);
    // Cancelled before the position is restored; a slide still running from the last entry would
    // go on moving the plane.
    gameObject()->scene().tweens().cancelAll(*gameObject());
    gameObject()->setPosition(_initialPosition);
    _tiltAngle = 0;
    if (auto* t = _tilt.get()) t->setLocalRotation(0);
    // The loop was just started above, so a pause flag left set would make the next
    // setActive(true) start a second one.
    _engineLoopPaused = false;
    startEntry();
}

// The slide is relative, 684 units less half the visible width: with a half width of 600 the plane
// moves by 84, with 700 by -16.
void Player::startEntry() {
    _entryHalfWidth = engine::View::kOrthographicSize * engine::View::aspect();
    const float x = 684.0f - _entryHalfWidth;
    engine::Ref<Player> self = this;
    gameObject()->scene().tweens().moveBy(*gameObject(), {x, 0, 0}, 1.0f, 0.5f, engine::easing::easeOutBack,
                                          [self] {
                                              if (Player* p = self.get()) p->onTweenComplete();
                                          });
}

void Player::onScreenResize() {
    if (_entryHalfWidth == 0) return;  // not laid out yet
    const float half = engine::View::kOrthographicSize * engine::View::aspect();
    // Old minus new half width, the same change as in startEntry's x: growing from 600 to 700
    // gives -100.
    const engine::Vec3 delta{_entryHalfWidth - half, 0, 0};
    _entryHalfWidth = half;
    if (delta.x == 0) return;
    engine::GameObject* o = gameObject();
    o->setPosition(o->position() + delta);
    // Running tweens get the same shift, or a slide in progress would end at the place for the old
    // width.
    o->scene().tweens().shiftAll(*o, delta);
}

void Player::onTweenComplete() {
    _isReady = true;
}

void Player::setControllerActive(bool active) {
    _controller->setActive(active);
}

void Player::flap() {
    _controller->flap();
}

void Player::update() {
    if (!_isActive || _isDead) return;
    const float dt = engine::Time::deltaTime();
    _controller->update(dt);
    updateTilt(dt);
}

void Player::updateTilt(float dt) {
    engine::GameObject* t = _tilt.get();
    if (!t) return;
    // Under control the nose follows the climb; once the engine is lost the fall animation
    // does the turning, so the tilt eases back to level.
    const float target =
        _controller->isActive ? std::clamp(_controller->speedY * kTiltPerSpeed, kTiltDown, kTiltUp) : 0.0f;
    // The share of the gap closed depends on the frame time, about 15% in 1/60 s and 63% in 0.1 s,
    // so the tilt settles at the same pace at any frame rate.
    _tiltAngle += (target - _tiltAngle) * (1.0f - std::exp(-kTiltRate * dt));
    t->setLocalRotation(_tiltAngle);
}

void Player::setEmission(bool on) {
    if (auto* e = cachedParticleSystem.get()) e->setEmitting(on);
}

void Player::stopEngineLoop() {
    if (!engineLoopAudio) return;
    AudioManager::instance()->stopLooped(engineLoopAudio);
    engineLoopAudio.reset();
}

void Player::setActive(bool active) {
    // The engine hum stops while the game is paused and starts again with it.
    if (!active && engineLoopAudio) {
        stopEngineLoop();
        // Set only when a loop was really stopped, so resuming doesn't start a hum that was not
        // playing; a second setActive(false) leaves it set.
        _engineLoopPaused = true;
    } else if (active && _engineLoopPaused && !_isDead) {
        _engineLoopPaused = false;
        engineLoopAudio = AudioManager::instance()->playLooped(AudioIds::engineLoop, 1.0f);
    }
    _isActive = active;
    setEmission(active);
    if (animator) animator->pause(!active);
}

void Player::fall() {
    // fall leaves _isDead false, so without this a later setActive(true) could start the hum
    // again.
    _engineLoopPaused = false;
    _controller->fall();
    if (animator) animator->fall();
    setEmission(false);
    onFall.raise();
    stopEngineLoop();
    AudioManager::instance()->play(AudioIds::engineTrouble, 1.0f);
}

void Player::crash() {
    // Set before onCrash is raised, so listeners already see isDead(); it also keeps setActive
    // from restarting the hum.
    _isDead = true;
    if (animator) animator->crash();
    setEmission(false);
    onCrash.raise();
    const AudioIds voice = Util::randomValueInSet(kCrashVoices);
    stopEngineLoop();
    AudioManager::instance()->play(AudioIds::planeCrash, 1.0f);
    AudioManager::instance()->play(voice, 1.0f);
}

}  // namespace game
