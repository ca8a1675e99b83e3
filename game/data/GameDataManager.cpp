/*
 * Fetches the tuning record and falls back to the built-in defaults when that fails or the device
 * is offline. loadData either finishes at once with the defaults or starts the download routine,
 * which polls the request until it is done or out of time. Both paths store a record before they
 * raise their event, so a listener already reads the new values through current(). The loader is
 * found through a reference in the program's context, filled by instance() and cleared by
 * onDestroy().
 */
#include "game/data/GameDataManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/net/AddressPolicy.hpp"
#include "engine/net/Http.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/util/Util.hpp"

namespace game {

const GameData& GameDataManager::current() {
    static const GameData defaults = GameData::retrieveDefaultGameData();
    // Reads the reference directly instead of through instance(), so asking for a value never
    // creates a loader.
    const GameDataManager* manager = s().instance.get();
    const GameData* data = manager ? manager->gameData() : nullptr;
    return data ? *data : defaults;
}

GameDataManager* GameDataManager::instance() {
    if (GameDataManager* existing = s().instance.get()) return existing;
    auto* manager =
        engine::Scene::current()->createObject("GameDataManager")->addComponent<GameDataManager>();
    s().instance = manager;
    return manager;
}

void GameDataManager::onDestroy() {
    // Only the registered loader clears the reference; destroying another one leaves it in place.
    if (s().instance.get() == this) s().instance.reset();
}

std::string GameDataManager::url() {
    return engine::AddressPolicy::bucketUrl() + std::string(kFileName);
}

engine::Result<GameData> GameDataManager::parseGameData(std::string_view json) {
    std::vector<std::string> notes;
    auto record = GameData::parsePlayable(json, notes);
    for (const auto& line : notes)
        engine::Log::warning(line);
    return record;
}

void GameDataManager::loadDefaultGameData() {
    _gameData = GameData::retrieveDefaultGameData();
}

void GameDataManager::loadData() {
    if (!Util::HasInternet()) {
        // Offline counts as a successful load of the defaults.
        loadDefaultGameData();
        onDataLoadComplete.raise();
        return;
    }
    startRoutine(download());
}

engine::Routine GameDataManager::download() {
    const auto address = engine::AddressPolicy::bucketFile(kFileName, engine::HttpOptions::kTextLimit);
    const engine::HttpRequestPtr request = engine::Http::get(address.url, address.options);
    // A sum of frame durations, not a clock: a long frame still counts as one frame.
    float elapsed = 0;
    while (!request->isDone()) {
        elapsed += engine::Time::deltaTime();
        // The limit itself is still allowed: with 0.5 s added per pass, the fifth pass reaches 2.5
        // and waits on, the sixth gives up at 3.0.
        if (elapsed > kTimeLimit) {
            // Dropping the request with this routine cancels it: a late answer changes nothing.
            onDownloadFailed();
            co_return;
        }
        co_await engine::waitSeconds(engine::Time::deltaTime());
    }
    // A transport error and a parse error end up in the same Result, so both take the one failure
    // path below.
    auto record = request->failed() ? engine::Result<GameData>(engine::fail(request->error()))
                                    : parseGameData(request->text());
    if (!record) {
        engine::Log::warning("GameData download failed: " + record.error());
        onDownloadFailed();
        co_return;
    }
    _gameData = *record;
    onDataLoadComplete.raise();
}

void GameDataManager::onDownloadFailed() {
    engine::Log::warning("COULDN'T DOWNLOAD GAME DATA");
    loadDefaultGameData();
    onDataLoadFailed.raise();
}

}  // namespace game
