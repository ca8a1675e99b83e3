/*
 * Paints one achievement into a row of widgets. set() reduces the optional saved state to a single
 * flag and picks the colours, the tick and the status text from it, while unlockedLabel() turns
 * the stored time into the date shown. Each widget reference is checked before use, so a template
 * may leave some out.
 */
#include "services/gameservice/AchievementRow.hpp"

#include <array>
#include <cstdio>

#include "engine/scene/GameObject.hpp"

namespace services {

void AchievementRow::reflect(engine::Reflect<AchievementRow>& r) {
    r.field("background", &AchievementRow::background).field("medal", &AchievementRow::medal);
    r.field("titleText", &AchievementRow::titleText)
        .field("descriptionText", &AchievementRow::descriptionText);
    r.field("statusText", &AchievementRow::statusText).field("tick", &AchievementRow::tick);
    r.field("lockedMedalColor", &AchievementRow::lockedMedalColor);
    r.field("lockedBackgroundColor", &AchievementRow::lockedBackgroundColor);
    r.field("unlockedBackgroundColor", &AchievementRow::unlockedBackgroundColor);
    r.field("lockedInkColor", &AchievementRow::lockedInkColor).field("inkColor", &AchievementRow::inkColor);
    r.field("unlockedStatusColor", &AchievementRow::unlockedStatusColor);
}

std::string AchievementRow::unlockedLabel(const std::string& unlockedAt) {
    static constexpr std::array<const char*, 12> kMonths{"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    int year = 0, month = 0, day = 0;
    // Only the leading date is read and the time after it is ignored: "2025-05-01T12:00:00Z" gives
    // 2025, 5 and 1. The month is checked because it indexes kMonths, where May is entry 4; text
    // that does not fit still gets a plain label.
    if (std::sscanf(unlockedAt.c_str(), "%4d-%2d-%2d", &year, &month, &day) != 3 || month < 1 || month > 12)
        return "UNLOCKED";
    return "UNLOCKED " + std::to_string(day) + " " + kMonths[static_cast<std::size_t>(month - 1)] + " " +
           std::to_string(year);
}

void AchievementRow::set(const GameServiceCatalogue::Achievement& achievement,
                         const AchievementState* state) {
    // A null state means nothing is saved for this achievement and counts as locked. From here on
    // _unlocked implies a non-null state, which the status text below relies on when it reads
    // unlockedAt.
    _unlocked = state && state->unlocked();
    if (engine::Image* bg = background.get())
        bg->color = _unlocked ? unlockedBackgroundColor : lockedBackgroundColor;
    if (engine::Image* m = medal.get()) m->color = _unlocked ? engine::Color{1, 1, 1, 1} : lockedMedalColor;
    if (engine::GameObject* t = tick.get()) t->setActive(_unlocked);
    const engine::Color ink = _unlocked ? inkColor : lockedInkColor;
    if (engine::Text* t = titleText.get()) {
        t->setText(achievement.title);
        t->color = ink;
    }
    if (engine::Text* t = descriptionText.get()) {
        t->setText(achievement.description);
        t->color = ink;
    }
    if (engine::Text* t = statusText.get()) {
        t->setText(_unlocked ? unlockedLabel(state->unlockedAt) : "LOCKED");
        t->color = _unlocked ? unlockedStatusColor : lockedInkColor;
    }
}

}  // namespace services
