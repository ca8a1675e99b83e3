#pragma once
#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace engine {
class Scene;
}

namespace game {

class GUIButton;

// The keys screens answer, one press reaching one screen.
enum class MenuKey { Back, Enter, Pause };

// Base of every screen and overlay: scales the screen to the device when it is built (and
// again when the window changes size), turns the back key into onBackButtonPressed while
// enabled, and carries the enabled flag screens clear while a message box covers them.
// Keys go to the topmost screen only (the one shown last), so one press does one thing:
// back, Enter (the screen's main button) and P (pause, in flight).
class UIMenu : public engine::Component {
public:
    static constexpr float sizex = 768;
    static constexpr float sizey = 1024;
    static constexpr float ratio = 0.75f;

    engine::Event<> onBackButtonPressed;
    bool isEnabled = true;

    virtual void setEnabled(bool enabled) { isEnabled = enabled; }
    engine::GameObject* rectTransform() const { return _rectTransform.get(); }
    // The screen a key goes to: the live, active screen shown last that takes it (nullptr
    // when none).
    static UIMenu* topmost(const engine::Scene& scene, MenuKey key);
    // False for an overlay that leaves a key to the screen under it (a loading label).
    virtual bool takesKey(MenuKey) const { return true; }

    void awake() override;
    // The key poll; a screen with its own per-frame step calls pollBackKey itself.
    void update() override;
    void onEnable() override;
    void onDisable() override;
    void onScreenResize() override;

protected:
    void pollBackKey();
    // What the back key does on this screen: raises onBackButtonPressed unless replaced.
    virtual void onBackKey();
    // The button Enter presses (nullptr: Enter does nothing here).
    virtual GUIButton* mainButton() { return nullptr; }
    // What P does on this screen (nothing unless replaced).
    virtual void onPauseKey() {}
    // Presses a button as a click would: nothing if it is hidden or not interactable.
    static void press(GUIButton* button);
    // The scale the screen is built at; a screen with its own scale replaces it.
    virtual float layoutScale() const;

private:
    engine::Ref<engine::GameObject> _rectTransform;
    unsigned long _shownAt = 0;
    struct State {
        unsigned long shownCount = 0;  // screens enabled so far: the order keys go by
        bool shownLeft = false;        // the named screen went: name the one under it
    };
    static State& s();
};

}  // namespace game
