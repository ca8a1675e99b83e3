#pragma once
#include <string>

#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"

namespace services {

// A developer scene's way to the service's screens without playing a game: when built it
// installs the local game service if none is (a --scene run skips the game's start-up, and
// the file is read before the first frame); on its first start it signs in and opens the
// screen it names, "Leaderboard" or "Achievements".
class GameServicePreview : public engine::Component {
public:
    std::string screen = "Leaderboard";

    void awake() override;
    void start() override;

    static void reflect(engine::Reflect<GameServicePreview>& r) {
        r.field("screen", &GameServicePreview::screen);
    }
};

}  // namespace services
