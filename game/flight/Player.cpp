#include "game/flight/Player.hpp"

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
}  // namespace

void Player::init() {
    _isDead = false;
    _isActive = true;
    _isReady = false;
    _controller = std::make_unique<UserController>(*gameObject());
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
    gameObject()->scene().tweens().cancelAll(*gameObject());
    gameObject()->setPosition(_initialPosition);
    startEntry();
}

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
    const engine::Vec3 delta{_entryHalfWidth - half, 0, 0};
    _entryHalfWidth = half;
    if (delta.x == 0) return;
    engine::GameObject* o = gameObject();
    o->setPosition(o->position() + delta);
    o->scene().tweens().shiftAll(*o, delta);
}

void Player::onTweenComplete() {
    _isReady = true;
}

void Player::setControllerActive(bool active) {
    _controller->setActive(active);
}

void Player::update() {
    if (_isActive && !_isDead) _controller->update(engine::Time::deltaTime());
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
    _isActive = active;
    setEmission(active);
    if (animator) animator->pause(!active);
}

void Player::fall() {
    _controller->fall();
    if (animator) animator->fall();
    setEmission(false);
    onFall.raise();
    stopEngineLoop();
    AudioManager::instance()->play(AudioIds::engineTrouble, 1.0f);
}

void Player::crash() {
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
