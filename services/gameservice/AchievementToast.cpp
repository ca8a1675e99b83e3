/*
 * Plays queued titles one at a time on a sliding banner. show() starts the first title or queues
 * behind the current one, update() advances the clock and moves on to the next, and place() turns
 * elapsed time into a banner height. _titles and _current together are the queue: the toast is
 * showing while _current lies inside the list.
 */
#include "services/gameservice/AchievementToast.hpp"

#include <algorithm>

#include "engine/core/Easing.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"
#include "game/ui/ScreenDimension.hpp"

namespace services {

namespace {
const std::string kNone;
}

void AchievementToast::awake() {
    const float s = game::ScreenDimension::screenSize();
    gameObject()->setLocalScale({s, s, 1});
    if (auto* t = headingText.get()) t->setText(kHeading);
}

void AchievementToast::show(const std::string& title) {
    if (!isShowing()) {
        // Finished titles are dropped only here. While the toast is up the list only grows, so
        // _current stays a valid index.
        _titles.clear();
        _current = 0;
        _titles.push_back(title);
        gameObject()->setActive(true);
        begin();
        return;
    }
    _titles.push_back(title);
}

const std::string& AchievementToast::currentTitle() const {
    return isShowing() ? _titles[_current] : kNone;
}

void AchievementToast::begin() {
    _elapsed = 0;
    if (auto* t = titleText.get()) t->setText(_titles[_current]);
    if (auto* c = chime.get()) c->play();
    place();
}

void AchievementToast::update() {
    if (!isShowing()) return;
    _elapsed += engine::Time::deltaTime();
    // One title takes 0.3 + 2 + 0.3 = 2.6 seconds. Stepping past the last title is also what turns
    // isShowing() false.
    if (_elapsed >= kSlideSeconds * 2 + kHoldSeconds) {
        if (++_current < _titles.size()) {
            begin();
            return;
        }
        // Kept, hidden, for the next unlock: nothing is built or freed in the middle of a run.
        gameObject()->setActive(false);
        return;
    }
    place();
}

void AchievementToast::place() {
    engine::GameObject* b = banner.get();
    if (!b) return;
    // 0 hidden above the edge, 1 resting; placed from the live top edge, so a resize mid-way
    // keeps it pinned there.
    float shown = 1;
    if (_elapsed < kSlideSeconds)
        shown = engine::easing::easeOutBack(_elapsed / kSlideSeconds);
    else if (_elapsed > kSlideSeconds + kHoldSeconds)
        shown = 1 - engine::easing::easeInQuad((_elapsed - kSlideSeconds - kHoldSeconds) / kSlideSeconds);
    // Converts the view's height into the toast's own scaled units; the floor avoids dividing by a
    // zero scale.
    const float scale = std::max(0.01f, gameObject()->localScale().y);
    const float top = engine::View::visibleHeight() * 0.5f / scale;
    const float hidden = top + restingDrop + 10;
    const float rest = top - restingDrop;
    const engine::Vec3 p = b->localPosition();
    // Not clamped: while easeOutBack overshoots 1, the banner dips slightly below its rest before
    // settling.
    b->setLocalPosition({p.x, hidden + (rest - hidden) * shown, p.z});
}

}  // namespace services
