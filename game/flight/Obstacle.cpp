/*
 * Passes a contact with the plane on to Player::fall.
 */
#include "game/flight/Obstacle.hpp"

#include "engine/physics/Collider.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/flight/Player.hpp"
#include "game/util/TagNames.hpp"

namespace game {

void Obstacle::onTriggerEnter(engine::Collider& other) {
    engine::GameObject* o = other.gameObject();
    // Other objects are ignored, and so is a tagged one without a Player component.
    if (o->tag() != TagNames::Player) return;
    if (auto* player = o->getComponent<Player>()) player->fall();
}

}  // namespace game
