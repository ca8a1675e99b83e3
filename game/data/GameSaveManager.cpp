#include "game/data/GameSaveManager.hpp"

#include "engine/core/Context.hpp"

#include <optional>

#include "engine/core/Log.hpp"
#include "engine/storage/Storage.hpp"

namespace game {
namespace {
struct CurrentState {
    std::optional<GameSave> value;
};
std::optional<GameSave>& current() { return engine::Context::current().get<CurrentState>().value; }
// Far more than any record; a bigger file is not ours.
constexpr std::size_t kMaxFileBytes = 64u << 10;
engine::Result<GameSave> readSave(const std::filesystem::path& file, std::optional<std::string>* bytesOut = nullptr) {
    auto bytes = engine::Storage::readFile(file, kMaxFileBytes);
    if (!bytes) return engine::fail("cannot be read (" + bytes.error() + ")");
    if (bytesOut) *bytesOut = *bytes;
    return GameSave::decodeFile(*bytes);
}
std::string fullPath(const std::filesystem::path& p) {
    std::error_code ec;
    const auto a = std::filesystem::absolute(p, ec);
    return (ec ? p : a.lexically_normal()).string();
}
}  // namespace

std::filesystem::path GameSaveManager::filePath() {
    return engine::Storage::dataDir() / kFileName;
}
std::filesystem::path GameSaveManager::backupPath() {
    return engine::Storage::dataDir() / "gamesave.json.bak";
}
std::filesystem::path GameSaveManager::badPath() {
    return engine::Storage::dataDir() / "gamesave.json.bad";
}

GameSave* GameSaveManager::gameSave() {
    return current() ? &*current() : nullptr;
}
void GameSaveManager::setGameSave(const GameSave& gameSave) {
    current() = gameSave;
}
bool GameSaveManager::isInit() {
    return current().has_value();
}
void GameSaveManager::reset() {
    current().reset();
}

void GameSaveManager::loadData() {
    const auto path = filePath();
    engine::Log::info("LOAD DATA FROM: " + fullPath(path));
    std::error_code ec;
    // A dangling link counts as present: it is moved aside below, not written through.
    if (!std::filesystem::is_symlink(path, ec) && !engine::Storage::exists(path)) {
        initGameSave();
        return;
    }
    engine::Log::info("should not be here?");
    std::optional<std::string> bytes;
    const auto loaded = readSave(path, &bytes);
    if (loaded) {
        current() = *loaded;
        return;
    }
    // A bad file must not stop the game: keep it for inspection, recover, write a valid one.
    // A readable one is copied aside and stays until the valid one replaces it: moved away, a
    // start cut short here would find no file and put a new record over the last good copy.
    // What is not a regular file of ours (a link, a FIFO) is only moved aside, never read.
    if (bytes) {
        // A copy that fails leaves only the log line below to tell of the bad file.
        (void)engine::Storage::writeFileAtomic(badPath(), *bytes);
    } else {
        std::filesystem::rename(path, badPath(), ec);
    }
    const auto backup = readSave(backupPath());
    current() = backup ? *backup : GameSave{};
    engine::Log::error("Save file " + path.string() + " " + loaded.error() + "; kept it as " +
                       badPath().filename().string() +
                       (backup ? " and restored the last good copy" : " and started a new record"));
    saveData();
}

void GameSaveManager::initGameSave() {
    current() = GameSave{};
    engine::Log::info("New GameSave: " + GameSave::parseGameSaveToJSon(*current()));
    // A blank record lost to a power cut is made again at the next start: no waiting on the
    // disk for it in the first frame.
    write(engine::Storage::Durability::Relaxed);
}

bool GameSaveManager::saveData() {
    return write(engine::Storage::Durability::Flushed);
}

bool GameSaveManager::write(engine::Storage::Durability durability) {
    if (!current()) return false;
    const std::string bytes = GameSave::encodeFile(*current());
    // The main file first: once it holds the new record the backup may follow it.
    auto written = engine::Storage::writeFileAtomic(filePath(), bytes, durability);
    if (written) written = engine::Storage::writeFileAtomic(backupPath(), bytes, durability);
    if (!written) {
        engine::Log::error("GameSave write failed: " + written.error());
        return false;
    }
    return true;
}

void GameSaveManager::rewardedAdShown() {
    GameSave* s = gameSave();
    if (!s) return;
    s->rewardCap -= 1;
    if (s->rewardCap == 0) s->dateCapReached = std::chrono::system_clock::now();
    // Kept at once, so a continue cannot be had again by quitting before the next save.
    saveData();
}

}  // namespace game
