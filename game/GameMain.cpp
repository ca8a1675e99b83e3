#include "game/GameMain.hpp"

#include "engine/app/EngineComponents.hpp"

namespace game {

void registerComponents() { engine::registerEngineComponents(); }

engine::GameHooks hooks() {
    engine::GameHooks h;
    h.buildScene = [](engine::Scene&) {};
    return h;
}

}  // namespace game
