#pragma once
#include "engine/core/Context.hpp"
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/GameObject.hpp"

namespace game {

// What a game service adapter does behind the facade. Every completion is called exactly once,
// on the main thread, and never inside the call that was given it, whether or not the player
// is signed in.
class GameServiceProvider {
public:
    using Completion = void (*)(bool success);
    virtual ~GameServiceProvider() = default;
    virtual void authenticate(Completion done) = 0;
    virtual bool isAuthenticated() const = 0;
    // Progress in percent; 100 unlocks, and reporting 100 again is harmless.
    virtual void reportProgress(const std::string& achievementId, double progress, Completion done) = 0;
    // Every score is reported; keeping the player's best is the service's task.
    virtual void reportScore(int64_t score, const std::string& leaderboardId, Completion done) = 0;
    // The service's own screens, opened over the game.
    virtual void showAchievementsUI() = 0;
    virtual void showLeaderboardUI() = 0;
};

// The static facade every part of the game talks to for sign-in, achievements and the
// leaderboard. It keeps no state of its own: sign-in lives in the service and is asked for
// at each use. Without a provider nothing is reported and the player is never signed in.
class SocialManager {
public:
    // One of each pair is raised when a sign-in, an achievement report or a score report ends.
    // The message box of the diagnostic message, or none.

    // Amazon's game service key from the settings; nothing in the game uses it.
    static const std::string& amazonApplicationKey();
    static bool isAuthenticated();

    // Logs "Social Manager init".
    static void init();
    // Logs "Social auth" and starts a sign-in of the local player.
    static void authenticate();
    static void reportProgress(const std::string& achievementId, float progress);
    static void submit(int64_t score, const std::string& boardId);
    static void showAchievementsUI();
    // Signed in: shows the leaderboard screen. Signed out: signs in and stays subscribed to
    // onAuthenticationComplete(), so the next successful sign-in opens the screen.
    static void showLeaderboardUI();

    static void authenticationComplete(bool success);
    static void reportProgressComplete(bool success);
    static void reportScoreComplete(bool success);

    // A diagnostic message box: a new OK box showing msg, whose OK button calls closeDebug.
    // A box already held is only let go, not closed. Without a box maker it only logs.
    static void myDebug(const std::string& msg);
    // Destroys the held box, if it still exists.
    static void closeDebug();
    // The screens build the box (game/ui/SocialDebugBox), so this facade holds no screen code:
    // the maker returns the new box's object, or nullptr when it cannot be built.
    using DebugBoxMaker = engine::GameObject* (*)(const std::string& msg);
    static void setDebugBoxMaker(DebugBoxMaker make);

    // The adapter behind the facade (the local file-backed service in the game).
    static void setService(std::unique_ptr<GameServiceProvider> service);
    static GameServiceProvider* service();

private:
public:
    static engine::Event<>& onAuthenticationComplete() { return s().onAuthenticationComplete; }
    static engine::Event<>& onAuthenticationFailed() { return s().onAuthenticationFailed; }
    static engine::Event<>& onReportProgressComplete() { return s().onReportProgressComplete; }
    static engine::Event<>& onReportProgressFailed() { return s().onReportProgressFailed; }
    static engine::Event<>& onReportScoreComplete() { return s().onReportScoreComplete; }
    static engine::Event<>& onReportScoreFailed() { return s().onReportScoreFailed; }
    // The diagnostic box's object while it is held.
    static engine::Ref<engine::GameObject>& okMessageOverlay() { return s().okMessageOverlay; }

private:
    struct State {
        engine::Event<> onAuthenticationComplete;
        engine::Event<> onAuthenticationFailed;
        engine::Event<> onReportProgressComplete;
        engine::Event<> onReportProgressFailed;
        engine::Event<> onReportScoreComplete;
        engine::Event<> onReportScoreFailed;
        engine::Ref<engine::GameObject> okMessageOverlay;
        DebugBoxMaker makeDebugBox = nullptr;
        std::unique_ptr<GameServiceProvider> service;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace game
