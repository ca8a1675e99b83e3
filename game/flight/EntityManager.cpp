/*
 * Instantiates a template in the current scene and returns the requested component of the new
 * object.
 */
#include "game/flight/EntityManager.hpp"

#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "game/flight/Flimbo.hpp"
#include "game/flight/Player.hpp"

namespace game {

namespace {
template <class T>
T* build(const char* path) {
    // Null means that the template gave no object or that the object has no T, so callers must
    // check.
    engine::GameObject* o = engine::Templates::instantiate(*engine::Scene::current(), path);
    return o ? o->getComponent<T>() : nullptr;
}
}  // namespace

Player* EntityManager::instantiatePlayer() {
    return build<Player>("Prefabs/Game/Player");
}
Flimbo* EntityManager::instantiateFlimbo() {
    return build<Flimbo>("Prefabs/Game/Flimbo");
}

}  // namespace game
