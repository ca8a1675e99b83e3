#include "game/ui/UIManager.hpp"

#include "engine/input/Input.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "game/shop/ShopMenu.hpp"
#include "game/ui/AdMenu.hpp"
#include "game/ui/AlmostThereOverlay.hpp"
#include "game/ui/GameHUD.hpp"
#include "game/ui/LoadingOverlay.hpp"
#include "game/ui/OKMessageOverlay.hpp"
#include "game/ui/PostGameMenu.hpp"
#include "game/ui/RateUs.hpp"
#include "game/ui/ReadyOverlay.hpp"
#include "game/ui/TagNames.hpp"
#include "game/ui/TitleMenu.hpp"
#include "game/ui/YesNoMessageOverlay.hpp"
#include "game/util/Util.hpp"
#include "game/video/TobbinTVMenu.hpp"

namespace game {

engine::Camera* UIManager::guiCamera() {
    if (engine::Camera* cached = s().guiCamera.get()) return cached;
    engine::Scene* scene = engine::Scene::current();
    engine::GameObject* o = scene ? scene->findWithTag(TagNames::UICamera) : nullptr;
    s().guiCamera = o ? o->getComponent<engine::Camera>() : nullptr;
    return s().guiCamera.get();
}

bool UIManager::isMouseOnGUI() {
    if (engine::Input::pointerIsSynthetic()) return false;
    engine::Camera* camera = guiCamera();
    if (!camera) return false;
    const engine::Vec2 world = camera->screenToWorld(engine::Input::pointerPosition());
    const auto mask = static_cast<uint32_t>(Util::uiLayerMask());
    return camera->gameObject()->scene().physics().overlapPoint(world, mask, true) != nullptr;
}

engine::GameObject* UIManager::build(std::string_view resourcePath) {
    engine::Scene* scene = engine::Scene::current();
    return scene ? engine::Templates::instantiate(*scene, resourcePath) : nullptr;
}

AlmostThereOverlay* UIManager::instantiateAlmostThereOverlay() {
    return instantiate<AlmostThereOverlay>("Prefabs/UI/AlmostThereOverlay");
}
LoadingOverlay* UIManager::instantiateLoadingOverlay() {
    return instantiate<LoadingOverlay>("Prefabs/UI/LoadingOverlay");
}
OKMessageOverlay* UIManager::instantiateOkMessageOverlay() {
    return instantiate<OKMessageOverlay>("Prefabs/UI/OKMessageOverlay");
}
YesNoMessageOverlay* UIManager::instantiateYesNoMessageOverlay() {
    return instantiate<YesNoMessageOverlay>("Prefabs/UI/YesNoMessageOverlay");
}
AdMenu* UIManager::instantiateAdMenu() {
    return instantiate<AdMenu>("Prefabs/UI/AdMenu");
}
ShopMenu* UIManager::instantiateShopMenu() {
    return instantiate<ShopMenu>("Prefabs/UI/ShopMenu");
}

TitleMenu* UIManager::instantiateTitleMenu() {
    return instantiate<TitleMenu>("Prefabs/UI/TitleMenu");
}
ReadyOverlay* UIManager::instantiateReadyOverlay() {
    return instantiate<ReadyOverlay>("Prefabs/UI/ReadyOverlay");
}
GameHUD* UIManager::instantiateGameHUD() {
    return instantiate<GameHUD>("Prefabs/UI/GameHUD");
}
PostGameMenu* UIManager::instantiatePostGameMenu() {
    return instantiate<PostGameMenu>("Prefabs/UI/PostGameMenu");
}
RateUs* UIManager::instantiateRateUs() {
    return instantiate<RateUs>("Prefabs/UI/RateUs");
}

TobbinTVMenu* UIManager::instantiateTobbinTVMenu() {
    return instantiate<TobbinTVMenu>("Prefabs/UI/TobbinTVMenu");
}

}  // namespace game
