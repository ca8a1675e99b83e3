#pragma once

namespace game {

class Player;
class Flimbo;

// Creates the two game objects of a run from their templates.
class EntityManager {
public:
    static Player* instantiatePlayer();
    static Flimbo* instantiateFlimbo();
};

}  // namespace game
