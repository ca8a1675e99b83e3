/*
 * Registers an attribution provider that makes no contact with any service, and adds to the scene
 * the named object whose component receives attribution messages. Starting the provider only sets
 * a flag and writes one log line; all three arguments are ignored.
 */
#include "services/attribution/LocalAttribution.hpp"

#include <memory>

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/sdk/AppsFlyerTrackerCallbacks.hpp"

namespace services {

void LocalAttribution::install(engine::Scene& scene) {
    game::AppsFlyerLayer::setProvider(std::make_unique<LocalAttribution>());
    scene.createObject(game::AppsFlyerTrackerCallbacks::objectName)
        ->addComponent<game::AppsFlyerTrackerCallbacks>();
}

void LocalAttribution::start(const std::string&, const std::string&, bool) {
    _started = true;
    engine::Log::info("Attribution: local tracker started; results arrive only as scripted messages");
}

}  // namespace services
