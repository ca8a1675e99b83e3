/*
 * Builds screens from templates in the current scene and finds the GUI camera. The instantiate
 * functions here go through open, which hands the type's kTemplate to build and then looks up that
 * component on the new root. A null from either step reaches the caller, so check the result.
 */
#include "game/ui/UIManager.hpp"

#include "engine/ui/UIHit.hpp"

#include "engine/input/Input.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "game/ui/AdMenu.hpp"
#include "game/ui/AlmostThereOverlay.hpp"
#include "game/ui/GameHUD.hpp"
#include "game/ui/LoadingOverlay.hpp"
#include "game/ui/OKMessageOverlay.hpp"
#include "game/ui/PostGameMenu.hpp"
#include "game/ui/RateUs.hpp"
#include "game/ui/ReadyOverlay.hpp"
#include "game/ui/TitleMenu.hpp"
#include "game/ui/YesNoMessageOverlay.hpp"
#include "game/util/TagNames.hpp"
#include "game/util/Util.hpp"

namespace game {

engine::Camera* UIManager::guiCamera() {
    // Once the handle yields no camera, the tag search runs again; a failed search stores null, so
    // a miss is retried on the next call.
    if (engine::Camera* cached = s().guiCamera.get()) return cached;
    engine::Scene* scene = engine::Scene::current();
    engine::GameObject* o = scene ? scene->findWithTag(TagNames::UICamera) : nullptr;
    s().guiCamera = o ? o->getComponent<engine::Camera>() : nullptr;
    return s().guiCamera.get();
}

bool UIManager::isMouseOnGUI() {
    // The one GUI hit test: what a press there would land on, in draw order.
    return engine::UIHit::pointerOverGui();
}

engine::GameObject* UIManager::build(std::string_view resourcePath) {
    engine::Scene* scene = engine::Scene::current();
    return scene ? engine::Templates::instantiate(*scene, resourcePath) : nullptr;
}

// open needs the complete type for kTemplate and getComponent, so these bodies sit here and the
// header gets by with forward declarations.
AlmostThereOverlay* UIManager::instantiateAlmostThereOverlay() {
    return open<AlmostThereOverlay>();
}
LoadingOverlay* UIManager::instantiateLoadingOverlay() {
    return open<LoadingOverlay>();
}
OKMessageOverlay* UIManager::instantiateOkMessageOverlay() {
    return open<OKMessageOverlay>();
}
YesNoMessageOverlay* UIManager::instantiateYesNoMessageOverlay() {
    return open<YesNoMessageOverlay>();
}
AdMenu* UIManager::instantiateAdMenu() {
    return open<AdMenu>();
}
TitleMenu* UIManager::instantiateTitleMenu() {
    return open<TitleMenu>();
}
ReadyOverlay* UIManager::instantiateReadyOverlay() {
    return open<ReadyOverlay>();
}
GameHUD* UIManager::instantiateGameHUD() {
    return open<GameHUD>();
}
PostGameMenu* UIManager::instantiatePostGameMenu() {
    return open<PostGameMenu>();
}
// A template whose root lacks the component also gives null, though its objects are already built.
RateUs* UIManager::instantiateRateUs() {
    return open<RateUs>();
}

}  // namespace game
