#pragma once
#include <string>

#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "services/gameservice/GameServiceCatalogue.hpp"
#include "services/gameservice/GameServiceRecord.hpp"

namespace services {

// One achievement on the achievements screen: its medal, title and description, and either
// the day it was unlocked or "LOCKED" with the medal dimmed and the texts faded.
class AchievementRow : public engine::Component {
public:
    engine::Ref<engine::Image> background;  // set in the template
    engine::Ref<engine::Image> medal;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Text> statusText;
    engine::Ref<engine::GameObject> tick;  // shown once unlocked
    engine::Color lockedMedalColor{0.30f, 0.26f, 0.36f, 0.55f};
    engine::Color lockedBackgroundColor{0.93f, 0.90f, 0.86f, 1};
    engine::Color unlockedBackgroundColor{1, 1, 1, 1};
    engine::Color lockedInkColor{0.176f, 0.106f, 0.239f, 0.45f};
    engine::Color inkColor{0.176f, 0.106f, 0.239f, 1};
    engine::Color unlockedStatusColor{0.16f, 0.60f, 0.25f, 1};

    void set(const GameServiceCatalogue::Achievement& achievement, const AchievementState* state);
    bool isUnlocked() const { return _unlocked; }

    // "UNLOCKED 1 MAY 2025" from a stored unlock time ("2025-05-01T12:00:00Z").
    static std::string unlockedLabel(const std::string& unlockedAt);

    static void reflect(engine::Reflect<AchievementRow>& r);

private:
    bool _unlocked = false;
};

}  // namespace services
