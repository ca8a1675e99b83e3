/*
 * Registers a plain function that opens the message box and returns its root object, or null when
 * no box was made.
 */
#include "game/ui/SocialDebugBox.hpp"

#include "game/social/SocialManager.hpp"
#include "game/ui/MessageBox.hpp"

namespace game {
namespace {

engine::GameObject* makeBox(const std::string& msg) {
    OKMessageOverlay* box = MessageBox::showOk<&SocialManager::closeDebug>(msg);
    return box ? box->gameObject() : nullptr;
}

}  // namespace

void installSocialDebugBox() {
    SocialManager::setDebugBoxMaker(&makeBox);
}

}  // namespace game
