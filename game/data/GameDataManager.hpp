#pragma once
#include "engine/core/Result.hpp"
#include "engine/core/Context.hpp"
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/net/HttpRequest.hpp"
#include "engine/routine/Routine.hpp"
#include "engine/scene/Component.hpp"
#include "game/data/GameData.hpp"

namespace game {

// The one loader and holder of the tuning record. Each loadData raises exactly one of the two
// events, once: onDataLoadComplete with the remote record (or, offline, with the defaults
// before loadData returns), or onDataLoadFailed with the defaults after a failed, empty,
// unparsable or late (over 2.5 s of summed frame time) download.
class GameDataManager : public engine::Component {
public:
    static constexpr float kTimeLimit = 2.5f;
    static constexpr std::string_view kFileName = "update.txt";

    // The loader, created on first use on a new object "GameDataManager" in the current scene.
    static GameDataManager* instance();

    // The current record; none before the first load step.
    const GameData* gameData() const { return _gameData ? &*_gameData : nullptr; }
    // The record readers use at each moment: the current one, or the built-in defaults before
    // the first load (flight code may run in tests and tools without a loader).
    static const GameData& current();
    void loadData();
    // Replaces the current record with new defaults; raises nothing.
    void loadDefaultGameData();
    // Puts a record in place without loading (tests and tools).
    void setGameDataForTests(const GameData& data) { _gameData = data; }
    static engine::Result<GameData> parseGameData(std::string_view json);
    // The address of the remote tuning file: the bucket's "update.txt".
    static std::string url();

    engine::Event<> onDataLoadComplete;
    engine::Event<> onDataLoadFailed;

    void onDestroy() override;

private:
    engine::Routine download();
    void onDownloadFailed();

    std::optional<GameData> _gameData;
private:
    struct State {
        engine::Ref<GameDataManager> instance;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace game
