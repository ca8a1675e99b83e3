#include "engine/anim/ParticleEmitter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/scene/GameObject.hpp"

namespace engine {
namespace {
Color lerpColor(const Color& a, const Color& b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

Vec2 rotated(Vec2 v, float degrees) {
    const float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void ParticleEmitter::awake() {
    const auto size = static_cast<std::size_t>(std::max(maxParticles, 0));
    _particles.assign(size, Particle{{}, 0, 0, startColor, false});
    _motion.assign(size, Motion{});
    _randomState = seed;
    _owed = 0;
    _nextSlot = 0;
}

float ParticleEmitter::nextRandom() {
    // splitmix64: a few operations, good spread, and a sequence that belongs to this emitter alone.
    uint64_t z = (_randomState += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) / 16777216.0f;
}

std::size_t ParticleEmitter::aliveCount() const {
    return static_cast<std::size_t>(
        std::count_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.alive; }));
}

void ParticleEmitter::clear() {
    for (auto& p : _particles)
        p.alive = false;
}

bool ParticleEmitter::spawn(float age) {
    const std::size_t n = _particles.size();
    for (std::size_t tried = 0; tried < n; ++tried) {
        const std::size_t i = (_nextSlot + tried) % n;
        if (_particles[i].alive) continue;
        _nextSlot = (i + 1) % n;
        const float angle = (nextRandom() - 0.5f) * spread;
        Motion& m = _motion[i];
        m.velocity = rotated(startSpeed, gameObject()->worldRotation() + angle);
        m.spin = (nextRandom() * 2.0f - 1.0f) * angularSpeed;
        m.age = age;
        // Born `age` seconds before the end of this frame, so a stream stays even at any frame time.
        m.velocity += gravity * age;
        Particle& p = _particles[i];
        p.position = gameObject()->position().xy() + m.velocity * age;
        p.rotation = m.spin * age;
        const float k = lifetime > 0 ? std::clamp(age / lifetime, 0.0f, 1.0f) : 1.0f;
        p.size = lerp(startSize, endSize, k);
        p.color = lerpColor(startColor, endColor, k);
        p.alive = true;
        return true;
    }
    return false;
}

void ParticleEmitter::animate(float dt) {
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        if (!p.alive) continue;
        Motion& m = _motion[i];
        m.age += dt;
        if (m.age >= lifetime) {
            p.alive = false;
            continue;
        }
        m.velocity += gravity * dt;
        p.position += m.velocity * dt;
        p.rotation += m.spin * dt;
        const float k = m.age / lifetime;
        p.size = lerp(startSize, endSize, k);
        p.color = lerpColor(startColor, endColor, k);
    }

    if (!emitting || rate <= 0 || lifetime <= 0 || _particles.empty()) {
        _owed = 0;  // so turning emission on again does not start with a burst
        return;
    }
    _owed += rate * dt;
    while (_owed >= 1.0f) {
        _owed -= 1.0f;
        const float age = _owed / rate;
        if (age >= lifetime) continue;  // born and gone within this frame
        if (!spawn(age)) {
            _owed = 0;  // the pool is full: the rest of this frame's particles are dropped
            break;
        }
    }
}

}  // namespace engine
