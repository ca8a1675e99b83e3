/*
 * Ties each UI component type to the string that templates use for it. UIManager::open relies on
 * this for the screens listed here: it builds a template and then asks the root for the component
 * by its C++ type.
 */
#include "game/ui/UIComponents.hpp"

#include "engine/scene/ComponentRegistry.hpp"
#include "game/ui/AdMenu.hpp"
#include "game/ui/AlmostThereOverlay.hpp"
#include "game/ui/CrossPromotion.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/GameHUD.hpp"
#include "game/ui/LoadingOverlay.hpp"
#include "game/ui/NoteToast.hpp"
#include "game/ui/OKMessageOverlay.hpp"
#include "game/ui/PauseMenu.hpp"
#include "game/ui/PostGameMenu.hpp"
#include "game/ui/RateUs.hpp"
#include "game/ui/ReadyOverlay.hpp"
#include "game/ui/ScreenFill.hpp"
#include "game/ui/ScreenFlash.hpp"
#include "game/ui/Twinkle.hpp"
#include "game/ui/TitleMenu.hpp"
#include "game/ui/YesNoMessageOverlay.hpp"

namespace game {

// The names are plain literals, not derived from the types. Renaming a class leaves its template
// name as it was, while changing a string here calls for the same change in the templates that use
// it.
void registerUIComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::add<GUIButton>("GUIButton");
    // ScreenFill, ScreenFlash and Twinkle derive straight from engine::Component, so they take no
    // part in the key order that UIMenu keeps.
    ComponentRegistry::add<ScreenFill>("ScreenFill");
    ComponentRegistry::add<ScreenFlash>("ScreenFlash");
    ComponentRegistry::add<Twinkle>("Twinkle");
    ComponentRegistry::add<AlmostThereOverlay>("AlmostThereOverlay");
    ComponentRegistry::add<LoadingOverlay>("LoadingOverlay");
    ComponentRegistry::add<OKMessageOverlay>("OKMessageOverlay");
    ComponentRegistry::add<NoteToast>("NoteToast");
    ComponentRegistry::add<YesNoMessageOverlay>("YesNoMessageOverlay");
    ComponentRegistry::add<AdMenu>("AdMenu");
    ComponentRegistry::add<TitleMenu>("TitleMenu");
    ComponentRegistry::add<CrossPromotion>("CrossPromotion");
    ComponentRegistry::add<ReadyOverlay>("ReadyOverlay");
    ComponentRegistry::add<GameHUD>("GameHUD");
    ComponentRegistry::add<PauseMenu>("PauseMenu");
    ComponentRegistry::add<PostGameMenu>("PostGameMenu");
    ComponentRegistry::add<RateUs>("RateUs");
}

}  // namespace game
