#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Handle.hpp"
#include "game/social/SocialManager.hpp"
#include "services/gameservice/GameServiceCatalogue.hpp"
#include "services/gameservice/GameServiceRecord.hpp"
#include "services/gameservice/SnapshotWriter.hpp"

namespace services {

class GameServiceRunner;
class LeaderboardScreen;
class AchievementsScreen;
class AchievementToast;

// The game service of a device without one: a local player profile, achievements and a
// leaderboard kept in a file of the data folder, and the service's own screens drawn by the
// game. Completions are queued and called by a GameServiceRunner in the frame after the call.
// Reports while signed out, for unknown ids or with a progress that is not a number fail.
class LocalGameService : public game::GameServiceProvider {
public:
    using Clock = std::chrono::system_clock::time_point (*)();
    struct Options {
        std::filesystem::path file;
        std::string playerName;
        GameServiceCatalogue catalogue;
        Clock clock = &std::chrono::system_clock::now;
    };
    static constexpr const char* fileName = "gameservice.json";
    static constexpr const char* localPlayerId = "local-player";
    static constexpr const char* defaultPlayerName = "Pilot";

    // Reads the file at once (so build it before the first frame); a missing file starts a new
    // service, an unreadable or corrupt one starts an empty service with one log line.
    explicit LocalGameService(Options options);
    // Waits for the last write.
    ~LocalGameService() override;

    // Installs the service behind SocialManager: the file in the data folder, the player's name
    // from the "playerName" setting.
    static void install();
    // The most recently built live service (the runner drives it).
    static LocalGameService* active();

    void authenticate(Completion done) override;
    bool isAuthenticated() const override { return _signedIn; }
    void reportProgress(const std::string& achievementId, double progress, Completion done) override;
    void reportScore(int64_t score, const std::string& leaderboardId, Completion done) override;
    void showAchievementsUI() override;
    void showLeaderboardUI() override;

    // Calls the completions queued before this frame, in call order.
    void deliverDue();
    // Logs the failures of background writes since the last call.
    void logWriteErrors();
    // Blocks until the file holds the current state (tests, exit).
    void flush() { _writer.flush(); }

    const GameServiceRecord& record() const { return _record; }
    const GameServiceCatalogue& catalogue() const { return _options.catalogue; }
    const std::string& playerName() const { return _options.playerName; }
    const std::vector<LeaderboardEntry>& leaderboard(const std::string& leaderboardId);
    // The open screens, if any.
    LeaderboardScreen* leaderboardScreen() const;
    AchievementsScreen* achievementsScreen() const;
    // The unlock banner while it is up.
    AchievementToast* toast() const;

    // The made-up pilots a new leaderboard starts with.
    static std::vector<LeaderboardEntry> seedPilots();

private:
    struct Pending {
        uint64_t frame;
        Completion done;
        bool success;
    };
    void answer(Completion done, bool success);
    // Announces a first unlock as the platform would, over whatever is on screen.
    void announce(const std::string& title);
    void ensureRunner();
    void save();
    std::string now() const;

    Options _options;
    bool _readOnly = false;  // the file could not be kept aside: it must not be replaced
    GameServiceRecord _record;
    SnapshotWriter _writer;
    bool _signedIn = false;
    std::vector<Pending> _pending;
    std::vector<Pending> _due;
    engine::Ref<GameServiceRunner> _runner;
    engine::Ref<LeaderboardScreen> _leaderboardScreen;
    engine::Ref<AchievementsScreen> _achievementsScreen;
    engine::Ref<AchievementToast> _toast;
};

}  // namespace services
