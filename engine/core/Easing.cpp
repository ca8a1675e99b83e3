/*
 * Computes easing curves from closed formulas and finds them by name in a fixed table. The
 * functions keep no state and do not clamp t. The two-branch in-out curves squeeze an ease-in into
 * the first half and its mirror image into the second, meeting at 0.5.
 */
#include "engine/core/Easing.hpp"

#include <cmath>
#include <numbers>
#include <utility>

namespace engine::easing {
namespace {
// Sets how far the back curves leave 0..1: easeInBack dips to about -0.1 near t = 0.42.
constexpr float kBack = 1.70158f;
constexpr float kPi = std::numbers::pi_v<float>;
}  // namespace

float linear(float t) { return t; }
float easeInQuad(float t) { return t * t; }
float easeOutQuad(float t) { return 1 - (1 - t) * (1 - t); }
// At t = 0.75 the base is 0.5, its square halved is 0.125, and the result is 0.875.
float easeInOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2; }
float easeInCubic(float t) { return t * t * t; }
float easeOutCubic(float t) { return 1 - std::pow(1 - t, 3.0f); }
float easeInOutCubic(float t) { return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2; }
float easeInSine(float t) { return 1 - std::cos(t * kPi / 2); }
float easeOutSine(float t) { return std::sin(t * kPi / 2); }
float easeInOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }
// The formula alone gives 2^-10, about 0.001, at t = 0, so the start is pinned to an exact 0;
// easeOutExpo pins its end likewise.
float easeInExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10); }
float easeOutExpo(float t) { return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }
float easeInOutExpo(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
}
float easeInBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
// The mirror of easeInBack, 1 - easeInBack(1 - t), so it overshoots 1 by about 0.1 before
// settling.
float easeOutBack(float t) {
    const float u = t - 1;
    return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float easeInOutBack(float t) {
    // Each half is drawn at half height, so the larger factor keeps the overshoot near 0.1.
    constexpr float c = kBack * 1.525f;
    return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c + 1) * 2 * t - c)) / 2
                    : (std::pow(2 * t - 2, 2.0f) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
}
// Four arcs of one parabola, each shifting t to its own lowest point and touching 1 where it meets
// the next. At t = 0.5 the second arc applies: t becomes about -0.045 and the result is 0.765625.
float easeOutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
float easeOutElastic(float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    // A sine of period 0.3 around 1, shrinking by half for each 0.1 of t.
    return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
}

// The match is exact, case included. A new curve needs a row in the table to be found here.
std::optional<EasingFunction> byName(std::string_view name) {
    static constexpr std::pair<std::string_view, EasingFunction> table[] = {
        {"linear", linear},           {"easeInQuad", easeInQuad},         {"easeOutQuad", easeOutQuad},
        {"easeInOutQuad", easeInOutQuad}, {"easeInCubic", easeInCubic},   {"easeOutCubic", easeOutCubic},
        {"easeInOutCubic", easeInOutCubic}, {"easeInSine", easeInSine},   {"easeOutSine", easeOutSine},
        {"easeInOutSine", easeInOutSine}, {"easeInExpo", easeInExpo},     {"easeOutExpo", easeOutExpo},
        {"easeInOutExpo", easeInOutExpo}, {"easeInBack", easeInBack},     {"easeOutBack", easeOutBack},
        {"easeInOutBack", easeInOutBack}, {"easeOutBounce", easeOutBounce}, {"easeOutElastic", easeOutElastic},
    };
    for (const auto& [n, f] : table)
        if (n == name) return f;
    return std::nullopt;
}

}  // namespace engine::easing
