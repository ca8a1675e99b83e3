#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/SortingLayer.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace engine {

// World-space particles from a pool of maxParticles, made at awake; stepping allocates nothing.
// While emitting, `rate` particles a second leave the object's world position with startSpeed
// turned by the object's rotation and by a random angle within ±spread/2 degrees; each lives
// `lifetime` seconds, falls with gravity, and goes from start to end size and colour. While the
// pool is full, no new particles appear. Emission off makes no new particles; live ones
// finish. Randomness comes from the emitter's own generator, never the shared one.
class ParticleEmitter : public Component {
public:
    struct Particle {
        Vec2 position;
        float size;
        float rotation;
        Color color;
        bool alive;
    };

    std::string sprite;  // resource path of the particles' picture
    float rate = 20;     // particles per second
    float lifetime = 1;  // seconds
    Vec2 startSpeed{0, 100};
    float spread = 0;  // degrees, the whole width of the cone
    float startSize = 16;
    float endSize = 16;
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0};
    Vec2 gravity{0, 0};
    float angularSpeed = 0;  // degrees a second; each particle spins at a random rate within ±this
    bool emitting = true;
    SortingLayer sortingLayer;  // drawn among world sprites like a sprite of this layer and order
    int sortingOrder = 0;
    int maxParticles = 64;  // read at awake
    uint32_t seed = 1;      // of the emitter's own generator, read at awake

    template <class T>
    static void reflect(T& r) {
        r.field("sprite", &ParticleEmitter::sprite)
            .field("rate", &ParticleEmitter::rate)
            .field("lifetime", &ParticleEmitter::lifetime)
            .field("startSpeed", &ParticleEmitter::startSpeed)
            .field("spread", &ParticleEmitter::spread)
            .field("startSize", &ParticleEmitter::startSize)
            .field("endSize", &ParticleEmitter::endSize)
            .field("startColor", &ParticleEmitter::startColor)
            .field("endColor", &ParticleEmitter::endColor)
            .field("gravity", &ParticleEmitter::gravity)
            .field("angularSpeed", &ParticleEmitter::angularSpeed)
            .field("emitting", &ParticleEmitter::emitting)
            .field("maxParticles", &ParticleEmitter::maxParticles)
            .field("seed", &ParticleEmitter::seed)
            .field("sortingLayer", &ParticleEmitter::sortingLayer)
            .field("sortingOrder", &ParticleEmitter::sortingOrder);
    }

    void setEmitting(bool on) { emitting = on; }
    bool isEmitting() const { return emitting; }
    // The whole pool, in no particular order; draw the particles that are alive.
    std::span<const Particle> particles() const { return _particles; }
    const std::string& spriteName() const { return sprite; }
    std::size_t aliveCount() const;
    // Ends every live particle at once.
    void clear();

    void awake() override;
    void animate(float dt) override;

private:
    struct Motion {
        Vec2 velocity;
        float age = 0;
        float spin = 0;
    };
    float nextRandom();  // [0, 1)
    bool spawn(float age);

    std::vector<Particle> _particles;
    std::vector<Motion> _motion;
    float _owed = 0;  // fractional particles carried to the next frame
    std::size_t _nextSlot = 0;
    uint64_t _randomState = 0;
};

}  // namespace engine
