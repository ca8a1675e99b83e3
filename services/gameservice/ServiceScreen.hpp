#pragma once
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Reflect.hpp"
#include "engine/ui/Button.hpp"
#include "game/ui/UIMenu.hpp"

namespace services {

// A screen of the game service, opened over the game as a platform's own screen would be:
// while it is open the game's screens beneath it are disabled, as a message box disables
// them, so the back key and their buttons reach only this one. Its close button or the back
// key closes it; onClosed is raised just before it goes.
class ServiceScreen : public game::UIMenu {
public:
    engine::Ref<engine::Button> closeButton;  // set in the template
    engine::Event<> onClosed;

    // Destroys the screen.
    void close();

    void awake() override;
    void onDestroy() override;

protected:
    template <class T>
    static void reflectScreen(engine::Reflect<T>& r) {
        r.field("closeButton", &ServiceScreen::closeButton);
    }

private:
    void onCloseButtonClick() { close(); }
    void onBack() { close(); }
    std::vector<engine::Ref<game::UIMenu>> _covered;
};

}  // namespace services
