#pragma once
#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace game {

// Base of every screen and overlay: scales the screen to the device when it is built, turns
// the back key into onBackButtonPressed while enabled, and carries the enabled flag screens
// clear while a message box covers them.
class UIMenu : public engine::Component {
public:
    static constexpr float sizex = 768;
    static constexpr float sizey = 1024;
    static constexpr float ratio = 0.75f;

    engine::Event<> onBackButtonPressed;
    bool isEnabled = true;

    virtual void setEnabled(bool enabled) { isEnabled = enabled; }
    engine::GameObject* rectTransform() const { return _rectTransform.get(); }

    void awake() override;
    // The back-key poll; a screen with its own per-frame step replaces it.
    void update() override;

protected:
    void pollBackKey();

private:
    engine::Ref<engine::GameObject> _rectTransform;
};

}  // namespace game
