#pragma once
#include "engine/core/Context.hpp"
#include <string_view>

#include "engine/core/Handle.hpp"
#include "engine/render/Camera.hpp"

namespace game {

class AlmostThereOverlay;
class LoadingOverlay;
class OKMessageOverlay;
class YesNoMessageOverlay;
class AdMenu;
class ShopMenu;
class TitleMenu;
class ReadyOverlay;
class GameHUD;
class PostGameMenu;
class RateUs;
class TobbinTVMenu;

// The factory that builds every screen from its template under "Prefabs/UI/", and the test
// whether the pointer is over a GUI element. The factory keeps nothing it builds.
class UIManager {
public:
    static engine::Camera* guiCamera();
    // True when the pointer is over a GUI element that takes presses (UIHit's test, topmost
    // first). A press from the flap key is never over the GUI.
    static bool isMouseOnGUI();

    static AlmostThereOverlay* instantiateAlmostThereOverlay();
    static LoadingOverlay* instantiateLoadingOverlay();
    static OKMessageOverlay* instantiateOkMessageOverlay();
    static YesNoMessageOverlay* instantiateYesNoMessageOverlay();
    static AdMenu* instantiateAdMenu();
    // Defined with its screen (game/shop, game/video): those folders build on this one, so the
    // toolkit does not include them back.
    static ShopMenu* instantiateShopMenu();
    static TitleMenu* instantiateTitleMenu();
    static ReadyOverlay* instantiateReadyOverlay();
    static GameHUD* instantiateGameHUD();
    static PostGameMenu* instantiatePostGameMenu();
    static RateUs* instantiateRateUs();
    static TobbinTVMenu* instantiateTobbinTVMenu();

    // Opens the screen T from the template it declares (T::kTemplate): the component T on the
    // built root, or nullptr with the template's log line when it cannot be built. A new screen
    // needs its template, its class with kTemplate, and its type's registration.
    template <class T>
    static T* open() {
        return instantiate<T>(T::kTemplate);
    }
    // Builds the template and returns the component T on its root (nullptr, with the
    // template's log line, when it cannot be built).
    template <class T>
    static T* instantiate(std::string_view resourcePath);

private:
    static engine::GameObject* build(std::string_view resourcePath);
private:
    struct State {
        engine::Ref<engine::Camera> guiCamera;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

template <class T>
T* UIManager::instantiate(std::string_view resourcePath) {
    engine::GameObject* root = build(resourcePath);
    return root ? root->getComponent<T>() : nullptr;
}

}  // namespace game
