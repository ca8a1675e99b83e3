#include "game/ui/UIComponents.hpp"

#include "engine/scene/ComponentRegistry.hpp"
#include "game/ui/AdMenu.hpp"
#include "game/ui/AlmostThereOverlay.hpp"
#include "game/ui/GUIButton.hpp"
#include "game/ui/LoadingOverlay.hpp"
#include "game/ui/OKMessageOverlay.hpp"
#include "game/ui/ScreenFill.hpp"
#include "game/ui/YesNoMessageOverlay.hpp"

namespace game {

void registerUIComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::add<GUIButton>("GUIButton");
    ComponentRegistry::add<ScreenFill>("ScreenFill");
    ComponentRegistry::add<AlmostThereOverlay>("AlmostThereOverlay");
    ComponentRegistry::add<LoadingOverlay>("LoadingOverlay");
    ComponentRegistry::add<OKMessageOverlay>("OKMessageOverlay");
    ComponentRegistry::add<YesNoMessageOverlay>("YesNoMessageOverlay");
    ComponentRegistry::add<AdMenu>("AdMenu");
}

}  // namespace game
