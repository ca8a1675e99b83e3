/*
 * Builds the achievements list: init() walks the catalogue in order, looks up each saved state by
 * id, makes a row for it and finally writes the count. The catalogue decides what appears, so a
 * saved id it lacks is neither shown nor counted.
 */
#include "services/gameservice/AchievementsScreen.hpp"

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "services/gameservice/AchievementRow.hpp"

namespace services {

void AchievementsScreen::reflect(engine::Reflect<AchievementsScreen>& r) {
    reflectScreen(r);
    r.field("rows", &AchievementsScreen::rows).field("summary", &AchievementsScreen::summary);
    r.field("rowTemplate", &AchievementsScreen::rowTemplate)
        .field("rowSpacing", &AchievementsScreen::rowSpacing);
}

void AchievementsScreen::init(const GameServiceCatalogue& catalogue, const GameServiceRecord& record) {
    int unlocked = 0;
    engine::Scene& scene = gameObject()->scene();
    for (const auto& achievement : catalogue.achievements) {
        const auto it = record.achievements.find(achievement.id);
        const AchievementState* state = it == record.achievements.end() ? nullptr : &it->second;
        // Counted before the row is built, so the summary holds even when a row cannot be made.
        unlocked += state && state->unlocked();
        engine::GameObject* parent = rows.get();
        engine::GameObject* line =
            parent ? engine::Templates::instantiate(scene, rowTemplate, parent) : nullptr;
        AchievementRow* row = line ? line->getComponent<AchievementRow>() : nullptr;
        if (!row) {
            // An instance without the row component is removed again, or it would linger unfilled
            // in the scene.
            if (line) scene.destroy(line);
            continue;
        }
        // Spaced by the rows kept so far, so a skipped one leaves no gap: at 124 apart the third
        // sits at y -248.
        line->setLocalPosition({0, -rowSpacing * static_cast<float>(_lines.size()), 0});
        row->set(achievement, state);
        _lines.emplace_back(row);
    }
    if (engine::Text* t = summary.get())
        t->setText(std::to_string(unlocked) + " OF " + std::to_string(catalogue.achievements.size()) +
                   " UNLOCKED");
}

}  // namespace services
