/*
 * Assembles the game for the engine: hooks() returns the callbacks and names the frame loop works
 * with. Component types are registered before a scene is built, because the templates refer to
 * them by name. buildScene then puts the local services in place before it instantiates the main
 * scene, so the scene's objects find the service facades already filled. uninstallServices empties
 * those facades again at shutdown, and script messages are routed by handler name.
 */
#include "app/GameMain.hpp"

#include <memory>

#include "engine/app/EngineComponents.hpp"
#include "engine/net/Connectivity.hpp"
#include "engine/scene/ComponentRegistry.hpp"
#include "engine/scene/Templates.hpp"
#include "engine/storage/Settings.hpp"
#include "game/ads/AdManager.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/autopilot/Autopilot.hpp"
#include "game/controller/Game.hpp"
#include "game/data/GameDataManager.hpp"
#include "game/data/GameSaveManager.hpp"
#include "game/flight/FlightComponents.hpp"
#include "game/sdk/AppsFlyerLayer.hpp"
#include "game/sdk/AppsFlyerTrackerCallbacks.hpp"
#include "game/sdk/FlurryController.hpp"
#include "game/sdk/SDKHandler.hpp"
#include "game/shop/ShopComponents.hpp"
#include "game/shop/StoreManager.hpp"
#include "game/social/SocialManager.hpp"
#include "game/ui/AlmostThereOverlay.hpp"
#include "game/ui/SocialDebugBox.hpp"
#include "game/ui/UIComponents.hpp"
#include "game/video/VideoComponents.hpp"
#include "services/ads/InHouseAds.hpp"
#include "services/analytics/AnalyticsLog.hpp"
#include "services/attribution/LocalAttribution.hpp"
#include "services/gameservice/AchievementRow.hpp"
#include "services/gameservice/AchievementToast.hpp"
#include "services/gameservice/AchievementsScreen.hpp"
#include "services/gameservice/GameServicePreview.hpp"
#include "services/gameservice/GameServiceRunner.hpp"
#include "services/gameservice/LeaderboardRow.hpp"
#include "services/gameservice/LeaderboardScreen.hpp"
#include "services/gameservice/LocalGameService.hpp"
#include "services/push/LocalPush.hpp"
#include "services/store/LocalStore.hpp"
#include "services/store/StoreComponents.hpp"

namespace app {

using namespace game;

void registerComponents() {
    // This name stands for the whole list: it is the first one added after the engine's own, so
    // finding it means an earlier call has already run in this context. Registering it elsewhere
    // beforehand would make this function skip everything else.
    if (engine::ComponentRegistry::has("AudioManager")) return;
    engine::registerEngineComponents();
    using engine::ComponentRegistry;
    ComponentRegistry::add<AudioManager>("AudioManager");
    ComponentRegistry::add<Game>("Game");
    ComponentRegistry::add<GameDataManager>("GameDataManager");  // made by code, named in scene dumps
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
    ComponentRegistry::add<services::AchievementToast>("AchievementToast");
    ComponentRegistry::add<services::GameServicePreview>("GameServicePreview");
    services::registerStoreComponents();
}

namespace {
// The local adapters behind the outside-service facades; the data folder and the settings
// are ready by now, and no frame has run yet.
void installServices(engine::Scene& scene) {
    // Two of the adapters also take the scene, so this can only run once a scene object exists,
    // though the main template has not filled it yet.
    services::LocalGameService::install();
    services::InHouseAds::install(scene);
    services::AnalyticsLog::install();
    services::LocalPush::install();
    services::LocalAttribution::install(scene);
    services::LocalStore::install();
}

// Script messages: the local store's by its handler name, the rest to the attribution tracker.
void deliverMessage(const std::string& handler, const std::string& text) {
    // Only an exact match goes to the store; a name that nobody knows ends up at the tracker too.
    if (handler == services::LocalStore::messageHandler)
        services::LocalStore::receiveMessage(text);
    else
        AppsFlyerTrackerCallbacks::sendMessage(handler, text);
}
}  // namespace

engine::Identity identity() {
    engine::Identity id;
    id.programName = "flying-wumpet";
    id.dataFolderName = "flying-wumpet";
    id.homeVariable = "FLYING_WUMPET_HOME";
    // Each layer carries its own number instead of taking it from its position, so the gaps at 3,
    // 6 and 7 are kept. Reordering the entries changes nothing, but renumbering one does.
    id.layers = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4}, {"UI", 5},
                 {"Obstacle", 8}, {"Player", 9},       {"Ground", 10},        {"Scenery", 11}};
    id.sortingLayers = {"Background", "Scenery", "Default", "Obstacles", "Player", "Foreground", "Overlay"};
    // Must be one of the names listed above; it is the third, after Background and Scenery.
    id.defaultSortingLayer = "Default";
    return id;
}

// Each facade is handed a null provider in place of its adapter. It needs no scene, so tests can
// call it on its own. An adapter added to installServices needs its counterpart here, or it would
// outlive the shutdown.
void uninstallServices() {
    StoreManager::setProvider(nullptr);
    AppsFlyerLayer::setProvider(nullptr);
    SDKHandler::setPushProvider(nullptr);
    FlurryController::setProvider(nullptr);
    AdManager::setProvider(nullptr);
    SocialManager::setService(nullptr);
}

engine::GameHooks hooks() {
    engine::GameHooks h;
    h.start = [] {
        // The look-up runs while the window opens; its answer is waited for before the first frame.
        engine::Connectivity::Options options;
        options.waitLater = true;
        // The host comes from the settings, so they must be loaded before this hook is called.
        engine::Connectivity::start(engine::Settings::string("connectivityHost"), std::move(options));
    };
    h.identity = identity();
    h.registerComponents = &registerComponents;
    h.shutdown = &uninstallServices;
    h.buildScene = [](engine::Scene& scene) {
        installSocialDebugBox();
        installServices(scene);
        // Comes last, so that the debug box and the services are in place by the time the scene's
        // objects exist.
        engine::Templates::instantiate(scene, "Prefabs/Game/MainScene");
    };
    // The launch overlay is built and laid out in the controller's awake.
    h.launchTemplate = std::string(AlmostThereOverlay::kTemplate);
    // The closure shares ownership of one autopilot, so it keeps its state from frame to frame,
    // and copies of the closure drive the same autopilot instead of starting over.
    auto autopilot = std::make_shared<Autopilot>();
    h.autopilot = [autopilot](engine::Scene& scene, engine::InputFrame& input) {
        autopilot->drive(scene, input);
    };
    h.message = &deliverMessage;
    return h;
}

}  // namespace app
