#pragma once

namespace game {

// Gives SocialManager its diagnostic OK box: the message, and OK closing it through
// SocialManager::closeDebug. Installed once by the app.
void installSocialDebugBox();

}  // namespace game
