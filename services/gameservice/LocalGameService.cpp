/*
 * Plays the part of an online game service on the device: sign-in, achievements and leaderboards
 * live in one record, loaded from a file and handed whole to a writer after a change. Requests
 * update the record at once, but their completions go through answer() into _pending and are
 * called from deliverDue() in a later frame. A runner object in the scene drives that step and the
 * logging of write errors, so both answer() and save() make sure it exists. Progress and scores
 * are refused until authenticate() has run.
 */
#include "services/gameservice/LocalGameService.hpp"

#include "engine/core/Context.hpp"

#include <cmath>
#include <ctime>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "services/gameservice/AchievementToast.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "services/gameservice/AchievementsScreen.hpp"
#include "services/gameservice/GameServiceRunner.hpp"
#include "services/gameservice/LeaderboardScreen.hpp"

namespace services {

namespace {
// Holds the service that active() returns, one per engine context. It does not own it.
struct ActiveServiceState {
    LocalGameService* value = nullptr;
};
LocalGameService*& activeService() { return engine::Context::current().get<ActiveServiceState>().value; }

// A file we cannot use whole is kept aside before anything can replace it, and every entry
// that reads is carried on: losing a best score or an unlocked achievement to one bad field,
// or to a newer version's file, is worse than keeping what can be read.
GameServiceRecord load(const std::filesystem::path& file, bool& readOnly) {
    // is_symlink looks at the link itself, so a link whose target is gone is still handled below
    // and not taken for a first run.
    std::error_code ec;
    if (!std::filesystem::is_symlink(file, ec) && !engine::Storage::exists(file)) return {};
    const std::filesystem::path bad = file.string() + ".bad";
    auto text = engine::Storage::readFile(file, 4u << 20);
    if (!text) {
        std::filesystem::rename(file, bad, ec);  // a link or a FIFO: moved aside, never read
        engine::Log::error("Game service: " + file.filename().string() + " cannot be read (" + text.error() +
                           "); kept it as " + bad.filename().string() + ", starting an empty service");
        return {};
    }
    if (auto record = GameServiceRecord::parse(*text)) return std::move(*record);
    auto salvage = GameServiceRecord::salvage(*text);
    // The copy must be on disk before this returns, because the next save() replaces the original.
    // If the copy fails, readOnly makes save() do nothing and the original stays as it was.
    if (auto keptAside = engine::Storage::writeFileAtomic(bad, *text); !keptAside) {
        engine::Log::error("Game service: " + file.filename().string() + " is unusable (" + salvage.problem +
                           ") and cannot be kept aside (" + keptAside.error() + "); using what reads, saving nothing");
        readOnly = true;
        return std::move(salvage.record);
    }
    std::size_t scores = 0;
    for (const auto& [id, table] : salvage.record.leaderboards)
        scores += table.size();
    engine::Log::error("Game service: " + file.filename().string() + " is unusable (" + salvage.problem +
                       "); kept it as " + bad.filename().string() + " and carried on with " +
                       std::to_string(salvage.record.achievements.size()) + " achievements and " +
                       std::to_string(scores) + " scores that read");
    return std::move(salvage.record);
}
}  // namespace

// load() reads _options and sets _readOnly while the members are being initialised, so both must
// be declared ahead of _record in the class.
LocalGameService::LocalGameService(Options options)
    : _options(std::move(options)), _record(load(_options.file, _readOnly)), _writer(_options.file) {
    _pending.reserve(16);
    _due.reserve(16);
    activeService() = this;
}

LocalGameService::~LocalGameService() {
    // A service built before this one goes has already taken the pointer, and clearing it then
    // would lose the newer one.
    if (activeService() == this) activeService() = nullptr;
}

void LocalGameService::install() {
    std::string name = engine::Settings::string("playerName");
    Options options{engine::Storage::dataDir() / fileName, name.empty() ? defaultPlayerName : std::move(name),
                    GameServiceCatalogue::flyingWumpet()};
    game::SocialManager::setService(std::make_unique<LocalGameService>(std::move(options)));
}

LocalGameService* LocalGameService::active() {
    return activeService();
}

std::vector<LeaderboardEntry> LocalGameService::seedPilots() {
    // Listed best first because leaderboard() stores them unsorted. A player's first score of 30
    // lands third, between 41 and 27.
    return {{"seed-skye", "Skye Hopper", 64}, {"seed-baron", "Baron Breeze", 41},
            {"seed-penny", "Penny Prop", 27}, {"seed-nimbus", "Nimbus Ned", 18},
            {"seed-loop", "Loopy Lou", 11},   {"seed-dot", "Dot Dasher", 6},
            {"seed-rita", "Rookie Rita", 3}};
}

void LocalGameService::authenticate(Completion done) {
    _signedIn = true;
    // The id is given and saved once; later sign-ins find it in the record and write nothing.
    if (_record.playerId.empty()) {
        _record.playerId = localPlayerId;
        save();
    }
    answer(done, true);
}

void LocalGameService::reportProgress(const std::string& achievementId, double progress, Completion done) {
    // NaN has to be refused here: it passes through clamp, and every comparison below would be
    // false, so the report would succeed without doing anything.
    if (!_signedIn || !_options.catalogue.findAchievement(achievementId) || std::isnan(progress)) {
        answer(done, false);
        return;
    }
    // A report of 150 counts as 100. A report of 40 after 60 changes nothing and is not saved, yet
    // still answers true.
    progress = std::clamp(progress, 0.0, 100.0);
    AchievementState& state = _record.achievements[achievementId];
    bool changed = false;
    if (progress > state.progress) {
        state.progress = progress;
        changed = true;
    }
    // unlockedAt is set once, so repeated reports of 100 keep the first time and show no second
    // banner.
    if (progress >= 100 && !state.unlocked()) {
        state.unlockedAt = now();
        changed = true;
        announce(_options.catalogue.findAchievement(achievementId)->title);
    }
    if (changed) save();
    answer(done, true);
}

void LocalGameService::reportScore(int64_t score, const std::string& leaderboardId, Completion done) {
    if (!_signedIn || !_options.catalogue.findLeaderboard(leaderboardId)) {
        answer(done, false);
        return;
    }
    leaderboard(leaderboardId);  // seeds a new board first, so the player's score sorts in among the pilots
    if (GameServiceRecord::recordScore(_record.leaderboards[leaderboardId],
                                       {_record.playerId, _options.playerName, score}))
        save();
    answer(done, true);
}

// Seeds a board that has no table yet, in memory only; the pilots reach the file with the next
// save(). The reference stays valid when other boards are added, since map entries do not move.
const std::vector<LeaderboardEntry>& LocalGameService::leaderboard(const std::string& leaderboardId) {
    auto it = _record.leaderboards.find(leaderboardId);
    if (it == _record.leaderboards.end())
        it = _record.leaderboards.emplace(leaderboardId, seedPilots()).first;
    return it->second;
}

LeaderboardScreen* LocalGameService::leaderboardScreen() const {
    return _leaderboardScreen.get();
}

AchievementsScreen* LocalGameService::achievementsScreen() const {
    return _achievementsScreen.get();
}

void LocalGameService::showLeaderboardUI() {
    if (_leaderboardScreen) return;
    engine::Scene* scene = engine::Scene::current();
    if (!scene || _options.catalogue.leaderboards.empty()) return;
    engine::GameObject* root = engine::Templates::instantiate(*scene, LeaderboardScreen::resourcePath);
    LeaderboardScreen* screen = root ? root->getComponent<LeaderboardScreen>() : nullptr;
    if (!screen) {
        engine::Log::error("Game service: cannot open the leaderboard screen");
        // A template without the expected component is removed again, so no dead screen stays over
        // the game.
        if (root) scene->destroy(root);
        return;
    }
    const auto& board = _options.catalogue.leaderboards.front();
    // Before the first sign-in the record has no id, so the one authenticate() will assign is used
    // to find the player's line.
    screen->init(board.title, leaderboard(board.id),
                 _record.playerId.empty() ? localPlayerId : _record.playerId);
    _leaderboardScreen = screen;
}

void LocalGameService::showAchievementsUI() {
    if (_achievementsScreen) return;
    engine::Scene* scene = engine::Scene::current();
    if (!scene) return;
    engine::GameObject* root = engine::Templates::instantiate(*scene, AchievementsScreen::resourcePath);
    AchievementsScreen* screen = root ? root->getComponent<AchievementsScreen>() : nullptr;
    if (!screen) {
        engine::Log::error("Game service: cannot open the achievements screen");
        if (root) scene->destroy(root);
        return;
    }
    screen->init(_options.catalogue, _record);
    _achievementsScreen = screen;
}

// Reuses the banner while it exists, so several unlocks queue on one object. With no scene the
// banner is skipped, but the unlock itself is still recorded by the caller.
void LocalGameService::announce(const std::string& title) {
    if (AchievementToast* toast = _toast.get()) {
        toast->show(title);
        return;
    }
    engine::Scene* scene = engine::Scene::current();
    if (!scene) return;
    engine::GameObject* root = engine::Templates::instantiate(*scene, AchievementToast::resourcePath);
    AchievementToast* toast = root ? root->getComponent<AchievementToast>() : nullptr;
    if (!toast) {
        engine::Log::error("Game service: cannot show the unlock banner");
        if (root) scene->destroy(root);
        return;
    }
    toast->show(title);
    _toast = toast;
}

AchievementToast* LocalGameService::toast() const {
    return _toast.get();
}

void LocalGameService::answer(Completion done, bool success) {
    if (!done) return;
    // The frame number keeps the completion from running in the frame of its own request, even if
    // the runner updates later in that frame.
    _pending.push_back({engine::Time::frameCount(), done, success});
    ensureRunner();
}

void LocalGameService::deliverDue() {
    if (_pending.empty()) return;
    // Only what was queued before this frame; completions may queue more, for the next one.
    const uint64_t frame = engine::Time::frameCount();
    _due.clear();
    // Moves the older entries to _due in the order they were queued: one queued in frame 7 stays
    // through frame 7 and is called in frame 8. The calls wait until the erase is over because a
    // completion may make a new request, which appends to _pending.
    std::erase_if(_pending, [&](const Pending& p) {
        if (p.frame == frame) return false;
        _due.push_back(p);
        return true;
    });
    for (const Pending& p : _due)
        p.done(p.success);
}

void LocalGameService::logWriteErrors() {
    if (auto error = _writer.takeError())
        engine::Log::error("Game service: cannot save " + _writer.file().string() + ": " + *error);
}

// Without a scene nothing is created and the queued answers wait; the next answer() or save()
// tries again.
void LocalGameService::ensureRunner() {
    if (_runner) return;
    engine::Scene* scene = engine::Scene::current();
    if (!scene) return;
    _runner = scene->createObject("GameService")->addComponent<GameServiceRunner>();
}

void LocalGameService::save() {
    // Changes still count for this session but stay in memory.
    if (_readOnly) return;
    _writer.write(_record.toJson().dump(2) + "\n");
    // The write can fail after this returns, and the runner is what later picks up the error and
    // logs it.
    ensureRunner();
}

std::string LocalGameService::now() const {
    // Uses the clock from the options and UTC in whole seconds, as in 2025-05-01T12:00:00Z, the
    // form kept in unlockedAt.
    const std::time_t t = std::chrono::system_clock::to_time_t(_options.clock());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace services
