#pragma once
#include <string>

#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

namespace game {

// The button wrapper all game code reacts to: a plain click event plus setters for the
// caption, the picture and the enabled state. The template wires the engine button's click
// to onButtonClick.
class GUIButton : public engine::Component {
public:
    engine::Event<> onClick;
    engine::Ref<engine::Text> buttonText;

    void onButtonClick() { onClick.raise(); }
    // Sets the first text on the button's object or its active children (looked up each call).
    void setText(const std::string& text);
    void setImage(const std::string& sprite);
    void setEnabled(bool enabled);
    engine::Button* button();
    bool isActive();

    static void reflect(engine::Reflect<GUIButton>& r) {
        r.method("onButtonClick", &GUIButton::onButtonClick);
    }

private:
    engine::Ref<engine::Button> _button;
};

}  // namespace game
