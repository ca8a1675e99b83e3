#pragma once
#include <optional>
#include <string_view>

namespace engine {

// Penner easings: pure functions of t on 0..1, f(0) = 0 and f(1) = 1.
using EasingFunction = float (*)(float);

namespace easing {
float linear(float t);
float easeInQuad(float t);
float easeOutQuad(float t);
float easeInOutQuad(float t);
float easeInCubic(float t);
float easeOutCubic(float t);
float easeInOutCubic(float t);
float easeInSine(float t);
float easeOutSine(float t);
float easeInOutSine(float t);
float easeInExpo(float t);
float easeOutExpo(float t);
float easeInOutExpo(float t);
float easeInBack(float t);
float easeOutBack(float t);
float easeInOutBack(float t);
float easeOutBounce(float t);
float easeOutElastic(float t);

// Looks a curve up by the name used in data files ("easeOutBack", "linear", ...).
std::optional<EasingFunction> byName(std::string_view name);
}  // namespace easing

}  // namespace engine
