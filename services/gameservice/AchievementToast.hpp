#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"
#include "engine/ui/Text.hpp"

namespace services {

// The game service's announcement of an unlock: a banner that slides down from the top edge,
// stays a moment with a chime and slides back. It holds no button and no raycast target, so
// taps go through it and the flight goes on beneath it. Unlocks that come while it is up
// follow one after another; after the last it hides until the next.
class AchievementToast : public engine::Component {
public:
    static constexpr const char* resourcePath = "Prefabs/Services/AchievementToast";
    static constexpr const char* kHeading = "ACHIEVEMENT UNLOCKED";
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kHoldSeconds = 2.0f;

    engine::Ref<engine::GameObject> banner;  // what slides; its local y 0 is the resting place
    engine::Ref<engine::Text> headingText;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::AudioSource> chime;
    float restingDrop = 80;  // how far below the top edge the banner's centre rests

    void show(const std::string& title);
    const std::string& currentTitle() const;
    bool isShowing() const { return _current < _titles.size(); }

    void awake() override;
    void update() override;

    static void reflect(engine::Reflect<AchievementToast>& r) {
        r.field("banner", &AchievementToast::banner).field("headingText", &AchievementToast::headingText);
        r.field("titleText", &AchievementToast::titleText).field("chime", &AchievementToast::chime);
        r.field("restingDrop", &AchievementToast::restingDrop);
    }

private:
    void begin();
    void place();
    std::vector<std::string> _titles;
    std::size_t _current = 0;
    float _elapsed = 0;
};

}  // namespace services
