#include "game/GameMain.hpp"

#include "engine/app/EngineComponents.hpp"
#include "engine/scene/ComponentRegistry.hpp"
#include "game/audio/AudioManager.hpp"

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
    h.buildScene = [](engine::Scene&) {};
    return h;
}

}  // namespace game
