/*
 * Connects the game to the engine's frame loop. registerComponents fills the component registry by
 * name, and hooks returns the callbacks that start the game, build its scene, let the autopilot
 * add input and deliver script messages. Building the scene installs the local service adapters
 * first and then instantiates the main template, so the component names have to be registered
 * before that callback runs.
 */
#include "game/GameMain.hpp"

#include <memory>

#include "engine/app/EngineComponents.hpp"
#include "engine/net/Connectivity.hpp"
#include "engine/scene/ComponentRegistry.hpp"
#include "engine/scene/Templates.hpp"
#include "engine/storage/Settings.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/autopilot/Autopilot.hpp"
#include "game/data/GameDataManager.hpp"
#include "game/data/GameSaveManager.hpp"
#include "game/flight/FlightComponents.hpp"
#include "game/sdk/AppsFlyerTrackerCallbacks.hpp"
#include "game/shop/ShopComponents.hpp"
#include "game/ui/UIComponents.hpp"
#include "game/video/VideoComponents.hpp"
#include "services/ads/InHouseAds.hpp"
#include "services/analytics/AnalyticsLog.hpp"
#include "services/attribution/LocalAttribution.hpp"
#include "services/gameservice/AchievementRow.hpp"
#include "services/gameservice/AchievementsScreen.hpp"
#include "services/gameservice/GameServicePreview.hpp"
#include "services/gameservice/GameServiceRunner.hpp"
#include "services/gameservice/LeaderboardRow.hpp"
#include "services/gameservice/LeaderboardScreen.hpp"
#include "services/gameservice/LocalGameService.hpp"
#include "services/push/LocalPush.hpp"
#include "services/store/LocalStore.hpp"
#include "services/store/StoreComponents.hpp"

namespace game {

void registerComponents() {
    // The flag belongs to the process, not to an engine::Context, so a fresh context does not
    // register the types a second time.
    static bool done = false;
    if (done) return;
    done = true;
    engine::registerEngineComponents();
    using engine::ComponentRegistry;
    // The string is the name by which templates refer to the type, so changing one here also means
    // changing the templates that use it.
    ComponentRegistry::add<AudioManager>("AudioManager");
    registerFlightComponents();
    registerUIComponents();
    registerVideoComponents();
    registerShopComponents();
    ComponentRegistry::add<services::InHouseAdScreen>("InHouseAdScreen");
    ComponentRegistry::add<services::InHouseAds>("InHouseAds");
    ComponentRegistry::add<AppsFlyerTrackerCallbacks>("AppsFlyerTrackerCallbacks");
    ComponentRegistry::add<services::GameServiceRunner>("GameServiceRunner");
    ComponentRegistry::add<services::LeaderboardScreen>("LeaderboardScreen");
    ComponentRegistry::add<services::LeaderboardRow>("LeaderboardRow");
    ComponentRegistry::add<services::AchievementsScreen>("AchievementsScreen");
    ComponentRegistry::add<services::AchievementRow>("AchievementRow");
    ComponentRegistry::add<services::GameServicePreview>("GameServicePreview");
    services::registerStoreComponents();
}

namespace {
// The local adapters behind the outside-service facades; the data folder and the settings
// are ready by now, and no frame has run yet.
void installServices(engine::Scene& scene) {
    services::LocalGameService::install();
    services::InHouseAds::install(scene);
    services::AnalyticsLog::install();
    services::LocalPush::install();
    services::LocalAttribution::install(scene);
    services::LocalStore::install();
}

// Script messages: the local store's by its handler name, the rest to the attribution tracker.
void deliverMessage(const std::string& handler, const std::string& text) {
    if (handler == services::LocalStore::messageHandler)
        services::LocalStore::receiveMessage(text);
    else
        AppsFlyerTrackerCallbacks::sendMessage(handler, text);
}
}  // namespace

engine::GameHooks hooks() {
    engine::GameHooks h;
    // The host setting is read when this hook runs, not when hooks() is called, so the settings
    // need to be loaded only by then.
    h.start = [] { engine::Connectivity::start(engine::Settings::string("connectivityHost")); };
    h.buildScene = [](engine::Scene& scene) {
        // The services go in before the template, so components created from it already find the
        // ad provider and the other adapters in place.
        installServices(scene);
        engine::Templates::instantiate(scene, "Prefabs/Game/MainScene");
    };
    // An Autopilot cannot be copied, so the lambda holds a shared pointer: copies of the hook
    // drive the same autopilot, and its destructor, which writes the soak report, runs when the
    // last copy is gone.
    auto autopilot = std::make_shared<Autopilot>();
    h.autopilot = [autopilot](engine::Scene& scene, engine::InputFrame& input) {
        autopilot->drive(scene, input);
    };
    h.message = &deliverMessage;
    return h;
}

}  // namespace game
