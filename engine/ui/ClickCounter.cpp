/*
 * Counts a button's clicks and writes the total into a label, subscribing in awake and taking that
 * subscription back in onDestroy, since it was made with this.
 */
#include "engine/ui/ClickCounter.hpp"

#include "engine/ui/Button.hpp"
#include "engine/ui/Text.hpp"

namespace engine {

void ClickCounter::reflect(Reflect<ClickCounter>& r) {
    r.field("button", &ClickCounter::button).field("label", &ClickCounter::label);
    r.field("prefix", &ClickCounter::prefix);
    r.method("onClick", &ClickCounter::onClick);
}

void ClickCounter::awake() {
    if (button) button->onClick.subscribe<&ClickCounter::onClick>(this);
    // Shows the starting count, so the label is filled before the first click.
    show();
}

void ClickCounter::onDestroy() {
    if (button) button->onClick.unsubscribe<&ClickCounter::onClick>(this);
}

void ClickCounter::onClick() {
    ++clicks;
    show();
}

void ClickCounter::show() {
    if (label) label->setText(prefix + std::to_string(clicks));
}

}  // namespace engine
