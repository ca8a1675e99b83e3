#pragma once
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/scene/Reflect.hpp"
#include "engine/ui/Text.hpp"
#include "services/gameservice/GameServiceRecord.hpp"
#include "services/gameservice/ServiceScreen.hpp"

namespace services {

class LeaderboardRow;

// The local game service's leaderboard: the best scores, one line per pilot, with the
// player's line highlighted. When the player ranks below the lines shown, the last line shows
// the player at their real rank. A board without the player says how to join it.
class LeaderboardScreen : public ServiceScreen {
public:
    static constexpr const char* resourcePath = "Prefabs/Services/LeaderboardScreen";

    engine::Ref<engine::Text> boardTitle;  // set in the template
    engine::Ref<engine::GameObject> rows;  // the lines are built under it, from its position down
    engine::Ref<engine::Text> footer;
    std::string rowTemplate = "Prefabs/Services/LeaderboardRow";
    float rowSpacing = 64;
    int visibleRows = 10;

    void init(const std::string& title, const std::vector<LeaderboardEntry>& entries,
              const std::string& playerId);

    // The lines built by init, top first.
    const std::vector<engine::Ref<LeaderboardRow>>& lines() const { return _lines; }

    static void reflect(engine::Reflect<LeaderboardScreen>& r);

private:
    void addLine(int rank, const LeaderboardEntry& entry, bool isPlayer);
    std::vector<engine::Ref<LeaderboardRow>> _lines;
};

}  // namespace services
