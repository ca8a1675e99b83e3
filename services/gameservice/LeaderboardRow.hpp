#pragma once
#include <string>

#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "services/gameservice/GameServiceRecord.hpp"

namespace services {

// One line of the leaderboard screen: rank, name and score, in the player's own colours when
// it is the player's line, striped otherwise; the first three ranks wear medal colours.
class LeaderboardRow : public engine::Component {
public:
    engine::Ref<engine::Image> background;  // set in the template
    engine::Ref<engine::Text> rankText;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> scoreText;
    engine::Color rowColor{1, 1, 1, 1};
    engine::Color stripeColor{1, 1, 1, 1};  // every second line
    engine::Color playerRowColor{1, 1, 1, 1};
    std::string rowSprite;
    std::string playerRowSprite;
    engine::Color inkColor{0.176f, 0.106f, 0.239f, 1};
    engine::Color playerInkColor{1, 1, 1, 1};

    void set(int rank, const LeaderboardEntry& entry, bool isPlayer);
    bool isPlayer() const { return _isPlayer; }
    int rank() const { return _rank; }

    static void reflect(engine::Reflect<LeaderboardRow>& r);

private:
    bool _isPlayer = false;
    int _rank = 0;
};

}  // namespace services
