#pragma once
#include <string>

#include "engine/core/Math.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

// Anything drawn with a colour and, for sprites and images, a picture by resource path
// ("Sprites/Player/Fly_0" → assets/Sprites/Player/Fly_0.png). Animation sets colour, alpha
// and sprite through this base, whatever the concrete kind.
class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    std::string sprite;

    virtual void setSprite(const std::string& resourcePath) { sprite = resourcePath; }
    void setAlpha(float alpha) { color.a = alpha; }
    float alpha() const { return color.a; }
};

}  // namespace engine
