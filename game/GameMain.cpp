#include "game/GameMain.hpp"

#include "engine/app/EngineComponents.hpp"
#include "engine/scene/ComponentRegistry.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/data/GameDataManager.hpp"
#include "game/data/GameSaveManager.hpp"

namespace game {

void registerComponents() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::registerEngineComponents();
    using engine::ComponentRegistry;
    ComponentRegistry::add<AudioManager>("AudioManager");
}

engine::GameHooks hooks() {
    engine::GameHooks h;
    // Until the game controller takes over its start-up: the save file, then the tuning load.
    h.buildScene = [](engine::Scene&) {
        GameSaveManager::loadData();
        GameDataManager::instance()->loadData();
    };
    return h;
}

}  // namespace game
