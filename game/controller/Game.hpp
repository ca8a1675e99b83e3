#pragma once
#include "engine/core/Handle.hpp"
#include "engine/routine/Routine.hpp"
#include "engine/scene/Component.hpp"
#include "engine/scene/Reflect.hpp"
#include "game/flight/Background.hpp"
#include "game/flight/Flimbo.hpp"
#include "game/flight/ObstacleManager.hpp"
#include "game/flight/Player.hpp"
#include "game/flight/ScreenShake.hpp"
#include "game/ui/AdMenu.hpp"
#include "game/ui/AlmostThereOverlay.hpp"
#include "game/ui/GameHUD.hpp"
#include "game/ui/OKMessageOverlay.hpp"
#include "game/ui/PauseMenu.hpp"
#include "game/ui/PostGameMenu.hpp"
#include "game/ui/RateUs.hpp"
#include "game/ui/ReadyOverlay.hpp"
#include "game/ui/TitleMenu.hpp"
#include "game/ui/YesNoMessageOverlay.hpp"

namespace game {

class ShopMenu;
class TobbinTVMenu;

// The game controller: starts the program, owns every screen and the objects of a game, and
// moves between title, run, game over, shop and video channel.
class Game : public engine::Component {
public:
    static constexpr const char* kTitleAdZone = "title_menu_interstitial";
    static constexpr const char* kGameOverAdZone = "game_over_interstitial";
    static constexpr const char* kKeepFlyingZone = "gamover_continue_rewarded";
    static constexpr int kRateUsScore = 20;

    engine::Ref<engine::GameObject> bushHack;
    engine::Ref<TitleMenu> titleMenu;
    engine::Ref<AlmostThereOverlay> almostThereOverlay;
    engine::Ref<ReadyOverlay> readyOverlay;
    engine::Ref<GameHUD> gameHUD;
    engine::Ref<ShopMenu> shopMenu;
    engine::Ref<PostGameMenu> postGameMenu;
    engine::Ref<TobbinTVMenu> videoMenu;
    engine::Ref<YesNoMessageOverlay> yesNoMessageOverlay;
    engine::Ref<Player> player;
    engine::Ref<Flimbo> flimbo;
    engine::Ref<Background> background;
    engine::Ref<ObstacleManager> obstacleManager;
    int score = 0;
    engine::Ref<AdMenu> adMenu;
    engine::Ref<OKMessageOverlay> okMessageOverlay;
    int sessionScore = 0;
    float eventManagerUpdateTime = 0;
    engine::Ref<RateUs> rateUs;
    engine::Ref<PauseMenu> pauseMenu;
    engine::Ref<ScreenShake> screenShake;
    // The run that just ended beat the best score (and the best is above 0).
    bool isNewBest = false;
    // The game-over ad that fired while the rate-us dialog was up, shown once it closes.
    bool interstitialAfterRateUs = false;

    // True when the screen's diagonal is 6 inches or more.
    static bool isTablet();
    static bool isTabletScreen(int widthPixels, int heightPixels, float xdpi, float ydpi);
    void toggleBushHack(bool state);
    void initTitleMenu();

    // Start-up: at creation, then at the first start.
    void awake() override;
    void start() override;
    // Backgrounding pauses a running game; it never resumes one.
    void onApplicationPause(bool pause) override;

    // The handlers, public so tests and tools can drive a game.
    void StartPlugins();
    void onDataFailed();
    void onPlayButtonClick();
    void onReadyOverlayClick();
    void setScore(int value);
    void onObstaclePass();
    void onGamePause(bool isPause);
    // Pauses a run in flight (as the HUD's pause button does); elsewhere nothing happens.
    void pause();
    // On the pause screen: counts 3-2-1, then the run goes on; elsewhere nothing happens.
    void resume();
    bool isPaused() const { return pauseMenu.get() != nullptr; }
    void onPauseMenuResume();
    void onPauseMenuHome();
    void onPlayerFall();
    void onPlayerCrash();
    void keepPlaying();
    void onKeepPlayingComplete();
    void onPlayAgainButtonClick();
    void onPostGameMainMenuButtonClick();
    void endGame();
    void onRateUsClosed();
    void onShopButtonClick();
    void onShopMenuBackButtonClick();
    void onTobbinTVButtonClick();
    void onTobbinTVMenuBackButtonClick();
    void onTobbinTVGoToShopMenu();

    static void reflect(engine::Reflect<Game>& r) {
        r.field("bushHack", &Game::bushHack).field("background", &Game::background);
        r.field("obstacleManager", &Game::obstacleManager).field("screenShake", &Game::screenShake);
    }

private:
    engine::Routine titleRoutine();
    void showPostGameMenu();
    void showReadyOverlay(bool continuing);
    // Destroys the game-over screen; a rewarded ad still out can no longer grant anything.
    void leavePostGameMenu();
    void destroyObject(engine::Component* screen);
    // The hit: a flash and a shake; the landing after a fall gets a smaller shake.
    void crashBeat();
    void openPauseMenu();
    void closePauseMenu();
    // The shop and video-channel moves, wired from the title screen and the game-over screen.
    void wireTitleNavigation();
    void wireGameOverShop();
};

}  // namespace game
