#pragma once
#include <string>

#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace engine {

class Button;
class Text;

// Shows how often a button was clicked in a text ("CLICKS: 3"): the developer test scene's
// proof that presses reach buttons.
class ClickCounter : public Component {
public:
    Ref<Button> button;
    Ref<Text> label;
    std::string prefix = "CLICKS: ";
    int clicks = 0;

    static void reflect(Reflect<ClickCounter>& r);

    void awake() override;
    void onDestroy() override;
    void onClick();

private:
    void show();
};

}  // namespace engine
