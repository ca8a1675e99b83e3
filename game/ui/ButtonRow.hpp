#pragma once
#include <initializer_list>

#include "engine/scene/GameObject.hpp"

namespace game {

// Spreads the active objects of a row evenly about x = 0, `spacing` apart, keeping their y
// and z: a row that loses a button closes up and stays centred.
inline void centreRow(std::initializer_list<engine::GameObject*> row, float spacing) {
    int shown = 0;
    for (engine::GameObject* o : row)
        if (o && o->activeSelf()) ++shown;
    float x = -0.5f * spacing * static_cast<float>(shown - 1);
    for (engine::GameObject* o : row) {
        if (!o || !o->activeSelf()) continue;
        const engine::Vec3 p = o->localPosition();
        o->setLocalPosition({x, p.y, p.z});
        x += spacing;
    }
}

}  // namespace game
