#pragma once
#include <memory>

#include "engine/anim/ParticleEmitter.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"
#include "game/flight/Controller.hpp"
#include "game/flight/PlayerAnimator.hpp"

namespace game {

// The hero's plane: drives its flight controller each frame, plays the engine sounds,
// switches animation and exhaust, slides in on entry, and reports a fall (an obstacle was
// touched) and a crash (the ground).
class Player : public engine::Component {
public:
    engine::Event<> onFall;
    engine::Event<> onCrash;

    void init();
    void reset();
    void setControllerActive(bool active);
    void setActive(bool active);
    void fall();
    void crash();
    // The first climb of a run, given by the tap that starts it.
    void flap();
    // Degrees the picture is turned by (nose up positive).
    float tilt() const { return _tiltAngle; }
    bool isReady() const { return _isReady; }
    void onTweenComplete();

    void update() override;
    // A window of another width moves the plane with the screen's left edge.
    void onScreenResize() override;

    Controller* controller() const { return _controller.get(); }
    bool isDead() const { return _isDead; }
    bool isActive() const { return _isActive; }
    engine::Vec3 initialPosition() const { return _initialPosition; }

    engine::Ref<engine::ParticleEmitter> cachedParticleSystem;
    engine::Ref<PlayerAnimator> animator;
    engine::Ref<engine::AudioSource> engineLoopAudio;

private:
    void startEntry();
    void setEmission(bool on);
    void stopEngineLoop();
    void updateTilt(float dt);

    std::unique_ptr<Controller> _controller;
    engine::Vec3 _initialPosition;
    float _entryHalfWidth = 0;  // half the visible width the plane's place was laid out for
    bool _isDead = false;
    bool _isActive = false;
    bool _isReady = false;
    bool _engineLoopPaused = false;
    engine::Ref<engine::GameObject> _tilt;
    float _tiltAngle = 0;
};

}  // namespace game
