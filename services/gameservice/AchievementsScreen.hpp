#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/scene/Reflect.hpp"
#include "engine/ui/Text.hpp"
#include "services/gameservice/GameServiceCatalogue.hpp"
#include "services/gameservice/GameServiceRecord.hpp"
#include "services/gameservice/ServiceScreen.hpp"

namespace services {

class AchievementRow;

// The local game service's achievements: every achievement of the game, lowest first, locked
// or unlocked, and how many are unlocked.
class AchievementsScreen : public ServiceScreen {
public:
    static constexpr const char* resourcePath = "Prefabs/Services/AchievementsScreen";

    engine::Ref<engine::GameObject> rows;  // set in the template; lines go from its position down
    engine::Ref<engine::Text> summary;
    std::string rowTemplate = "Prefabs/Services/AchievementRow";
    float rowSpacing = 124;

    void init(const GameServiceCatalogue& catalogue, const GameServiceRecord& record);
    const std::vector<engine::Ref<AchievementRow>>& lines() const { return _lines; }

    static void reflect(engine::Reflect<AchievementsScreen>& r);

private:
    std::vector<engine::Ref<AchievementRow>> _lines;
};

}  // namespace services
