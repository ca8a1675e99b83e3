/*
 * Forwards the caption, picture and enabled state to engine components, reaching the engine button
 * through button(). Without one, the picture and enabled setters do nothing and isActive() is
 * false.
 */
#include "game/ui/GUIButton.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/ui/Image.hpp"

namespace game {

engine::Button* GUIButton::button() {
    // A miss is not remembered: while the handle is empty, each call searches again.
    if (!_button) _button = gameObject()->getComponent<engine::Button>();
    return _button.get();
}

void GUIButton::setText(const std::string& text) {
    buttonText = gameObject()->getComponentInChildren<engine::Text>();
    if (auto* t = buttonText.get()) t->setText(text);
}

void GUIButton::setImage(const std::string& sprite) {
    engine::Button* b = button();
    if (engine::Image* image = b ? b->target() : nullptr) image->setSprite(sprite);
}

void GUIButton::setEnabled(bool enabled) {
    if (engine::Button* b = button()) b->setInteractable(enabled);
}

bool GUIButton::isActive() {
    engine::Button* b = button();
    return b && b->isInteractable();
}

}  // namespace game
