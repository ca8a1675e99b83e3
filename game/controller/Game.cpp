/*
 * Runs the game from title to flight to game over and back, by opening each screen, subscribing to
 * its events and destroying or hiding it when the next one comes. Loading the game data, whether
 * it succeeds or fails, leads to the title; play leads to the ready overlay, whose click starts
 * the flight; a crash or the pause menu's home ends it. Screens and actors are held through
 * references that can be empty, so handlers test them before use. score is the live count, while
 * sessionScore carries it over the game-over screen into a continued run.
 */
#include "game/controller/Game.hpp"

#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/ads/AdManager.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/data/AdZonePacing.hpp"
#include "game/data/GameDataManager.hpp"
#include "game/data/GameSaveManager.hpp"
#include "game/flight/EntityManager.hpp"
#include "game/sdk/AppsFlyerLayer.hpp"
#include "game/sdk/FlurryController.hpp"
#include "game/sdk/SDKHandler.hpp"
#include "game/social/AchievementManager.hpp"
#include "game/social/LeaderboardIds.hpp"
#include "game/social/SocialManager.hpp"
#include "game/ui/MessageBus.hpp"
#include "game/util/Util.hpp"
#include "game/ui/ScreenFlash.hpp"
#include "game/ui/UIManager.hpp"

namespace game {

bool Game::isTablet() { return Util::isTablet(); }

bool Game::isTabletScreen(int widthPixels, int heightPixels, float xdpi, float ydpi) {
    return Util::isTabletScreen(widthPixels, heightPixels, xdpi, ydpi);
}

// Destroys the whole object that carries the component. Null is accepted, so callers can pass the
// content of an empty reference; resetting that reference is left to them.
void Game::destroyObject(engine::Component* screen) {
    if (screen) gameObject()->scene().destroy(screen->gameObject());
}

void Game::toggleBushHack(bool state) {
    if (auto* b = bushHack.get()) b->setActive(state);
}

void Game::awake() {
    engine::Log::info("FUSE AD SESSION STARTED LISTENER");
    AdManager::setCallbacks();
    SDKHandler::StartOneSignal();
    AppsFlyerLayer::Init();
    // Covers the time until the data has loaded or failed to; initTitleMenu takes it away.
    almostThereOverlay = UIManager::instantiateAlmostThereOverlay();
    if (auto* o = almostThereOverlay.get()) o->init();
}

void Game::start() {
    score = 0;
    // The menu exists from here on, but its play button starts nothing until titleRoutine has
    // subscribed to it.
    titleMenu = UIManager::instantiateTitleMenu();
    toggleBushHack(true);
    AudioManager::instance()->play(AudioIds::introMusic, 1.0f);
    engine::Log::info("GAME START");
    GameSaveManager::loadData();
    GameDataManager* data = GameDataManager::instance();
    // Both handlers are subscribed before loadData, so a result raised during that call is heard
    // too.
    data->onDataLoadComplete.subscribe<&Game::StartPlugins>(this);
    data->onDataLoadFailed.subscribe<&Game::onDataFailed>(this);
    data->loadData();
    // The periodic tick of the original start-up had no work attached; it is left out.
}

void Game::StartPlugins() {
    SocialManager::init();
    startRoutine(titleRoutine());
}

void Game::onDataFailed() {
    // The defaults go in before the title opens, so a failed load still leads to a game that can
    // be started.
    GameDataManager::instance()->loadDefaultGameData();
    startRoutine(titleRoutine());
}

engine::Routine Game::titleRoutine() {
    co_await engine::waitSeconds(0.1f);
    // The menu is fetched after the wait because it may have been destroyed in the meantime.
    if (TitleMenu* title = titleMenu.get()) {
        if (auto* b = title->playButton.get()) b->onClick.subscribe<&Game::onPlayButtonClick>(this);
        wireTitleNavigation();
    }
    if (AdZonePacing::atMoment(AdZonePacing::Zone::TitleMenu)) AdManager::showInterstitial(kTitleAdZone);
    initTitleMenu();
}

void Game::initTitleMenu() {
    destroyObject(almostThereOverlay.get());
    almostThereOverlay.reset();
    if (auto* t = titleMenu.get()) t->init();
    if (auto* b = background.get()) b->init();
}

void Game::onApplicationPause(bool pause) {
    GameHUD* hud = gameHUD.get();
    // The HUD call is a toggle, so without the isPause test a second pause would resume the run.
    // Coming back to the application does nothing here: the player resumes from the pause menu.
    if (pause && hud && !hud->isPause) hud->onPauseButtonClick();
}

void Game::onPlayButtonClick() {
    // A new run gets its continue back; onKeepPlayingComplete uses it up.
    PostGameMenu::canKeepFlying() = true;
    // Hidden, not destroyed, because both ways home show this same menu again.
    if (auto* t = titleMenu.get()) t->gameObject()->setActive(false);
    if (auto* b = background.get()) b->setActive(true);
    // onReadyOverlayClick starts the run from this value, so it has to be zero before the overlay
    // can be clicked.
    sessionScore = 0;
    flimbo = EntityManager::instantiateFlimbo();
    if (auto* f = flimbo.get()) {
        f->init();
        f->show();
    }
    toggleBushHack(false);
    player = EntityManager::instantiatePlayer();
    if (auto* p = player.get()) p->init();
    showReadyOverlay(false);
}

void Game::showReadyOverlay(bool continuing) {
    readyOverlay = UIManager::instantiateReadyOverlay();
    ReadyOverlay* overlay = readyOverlay.get();
    if (!overlay) return;
    if (continuing)
        overlay->cont(player.get());
    else
        overlay->init(player.get());
    overlay->onClick.subscribe<&Game::onReadyOverlayClick>(this);
}

void Game::onReadyOverlayClick() {
    if (ReadyOverlay* overlay = readyOverlay.get()) {
        // Unsubscribed before the overlay goes, so a further click on it cannot start the run
        // twice.
        overlay->onClick.unsubscribe<&Game::onReadyOverlayClick>(this);
        destroyObject(overlay);
    }
    readyOverlay.reset();
    gameHUD = UIManager::instantiateGameHUD();
    Player* p = player.get();
    if (auto* hud = gameHUD.get()) {
        hud->init();
        hud->follow(p ? p->gameObject() : nullptr);
    }
    if (auto* course = obstacleManager.get()) {
        course->init(p ? p->gameObject() : nullptr);
        course->setActive(true);
    }
    if (p) {
        p->onFall.subscribe<&Game::onPlayerFall>(this);
        p->onCrash.subscribe<&Game::onPlayerCrash>(this);
        p->setControllerActive(true);
        p->flap();  // the tap that starts the run is the first climb
    }
    if (auto* course = obstacleManager.get()) course->onObstaclePassed.subscribe<&Game::onObstaclePass>(this);
    // A crash leaves this handler on the bus. Removing it first keeps a single subscription
    // however many runs are started.
    MessageBus::onPause().unsubscribe<&Game::onGamePause>(this);
    MessageBus::onPause().subscribe<&Game::onGamePause>(this);
    // A fresh run starts at 0. After a crash at 12 and a continue, sessionScore is still 12, so
    // the HUD and the achievements go on from 12.
    setScore(sessionScore);
    sessionScore = 0;
}

// Sets the score without the pop and the sound that onObstaclePass adds, since the start of a run
// is not a point scored.
void Game::setScore(int value) {
    score = value;
    if (auto* hud = gameHUD.get()) hud->updateScore(score);
    AchievementManager::updateScore(score);
}

void Game::onObstaclePass() {
    score = score + 1;
    if (auto* hud = gameHUD.get()) {
        hud->updateScore(score);
        hud->pop();
    }
    AudioManager::instance()->play(AudioIds::point, 1.0f);
    AchievementManager::updateScore(score);
}

// Reached through the message bus when the HUD's pause state changes. Background, plane and course
// are halted or released together, so none moves on without the others.
void Game::onGamePause(bool isPause) {
    const bool running = !isPause;
    if (auto* b = background.get()) b->setActive(running);
    if (auto* p = player.get()) p->setActive(running);
    if (auto* course = obstacleManager.get()) course->setActive(running);
    if (isPause)
        openPauseMenu();
    else
        closePauseMenu();
}

void Game::pause() {
    GameHUD* hud = gameHUD.get();
    if (hud && !hud->isPause) hud->onPauseButtonClick();
}

void Game::resume() {
    if (PauseMenu* menu = pauseMenu.get()) menu->resume();
}

void Game::openPauseMenu() {
    // A repeated pause message keeps the open menu instead of stacking another on it.
    if (pauseMenu) return;
    pauseMenu = UIManager::open<PauseMenu>();
    PauseMenu* menu = pauseMenu.get();
    if (!menu) return;
    menu->init();
    menu->onResume.subscribe<&Game::onPauseMenuResume>(this);
    menu->onHome.subscribe<&Game::onPauseMenuHome>(this);
}

void Game::closePauseMenu() {
    PauseMenu* menu = pauseMenu.get();
    // The reference is emptied before the menu is destroyed, so from here on pauseMenu tests as
    // closed.
    pauseMenu.reset();
    if (!menu) return;
    menu->onResume.unsubscribe<&Game::onPauseMenuResume>(this);
    menu->onHome.unsubscribe<&Game::onPauseMenuHome>(this);
    destroyObject(menu);
}

void Game::onPauseMenuResume() {
    // The HUD's toggle sends the resume on the bus, which also closes this screen.
    GameHUD* hud = gameHUD.get();
    // Without a HUD in the paused state, pressing its toggle would send no resume, so the handler
    // is called directly to set the flight going again.
    if (hud && hud->isPause)
        hud->onPauseButtonClick();
    else
        onGamePause(false);
}

// Has to undo by hand what onReadyOverlayClick set up, since no crash follows to do it. The best
// score is compared before score is cleared, and endGame then removes the plane.
void Game::onPauseMenuHome() {
    closePauseMenu();
    MessageBus::onPause().unsubscribe<&Game::onGamePause>(this);
    if (Player* p = player.get()) {
        p->onFall.unsubscribe<&Game::onPlayerFall>(this);
        p->onCrash.unsubscribe<&Game::onPlayerCrash>(this);
    }
    if (auto* course = obstacleManager.get()) {
        course->onObstaclePassed.unsubscribe<&Game::onObstaclePass>(this);
        course->setActive(false);
    }
    if (auto* b = background.get()) b->setActive(false);
    destroyObject(gameHUD.get());
    gameHUD.reset();
    // A run left half-way still keeps the best it reached.
    GameSave* save = GameSaveManager::gameSave();
    // An equal score writes nothing, and without a loaded save the result is dropped.
    if (save && score > save->score) {
        save->score = score;
        GameSaveManager::saveData();
    }
    score = 0;
    sessionScore = 0;
    toggleBushHack(true);
    if (auto* t = titleMenu.get()) t->gameObject()->setActive(true);
    endGame();
}

// Called at the first thing the plane touches: by onPlayerFall for a hit in the air, or by
// onPlayerCrash when it goes straight to the ground.
void Game::crashBeat() {
    UIManager::open<ScreenFlash>();
    if (auto* s = screenShake.get()) s->shake(14.0f, 0.35f);
}

// The hit in the air. Scenery stops and the HUD goes, but scoring and the game-over screen wait
// for onPlayerCrash, which tells from the missing HUD that a fall came first.
void Game::onPlayerFall() {
    crashBeat();
    if (auto* b = background.get()) b->setActive(false);
    if (auto* course = obstacleManager.get()) course->setActive(false);
    destroyObject(gameHUD.get());
    gameHUD.reset();
    if (auto* f = flimbo.get()) f->fall();
}

void Game::onPlayerCrash() {
    // With the HUD still up the ground is the first thing touched: this is the hit itself.
    if (gameHUD)
        crashBeat();
    else if (auto* s = screenShake.get())
        s->shake(8.0f, 0.25f);
    if (Player* p = player.get()) {
        // The same player is reused for the next run or a continue, and onReadyOverlayClick
        // subscribes again; left in place, these would pile up.
        p->onFall.unsubscribe<&Game::onPlayerFall>(this);
        p->onCrash.unsubscribe<&Game::onPlayerCrash>(this);
    }
    ObstacleManager* course = obstacleManager.get();
    if (course) course->onObstaclePassed.unsubscribe<&Game::onObstaclePass>(this);
    if (auto* b = background.get()) b->setActive(false);
    if (course) course->setActive(false);
    toggleBushHack(true);
    destroyObject(gameHUD.get());
    gameHUD.reset();
    GameSave* save = GameSaveManager::gameSave();
    // Only a higher score counts: with a best of 12, 13 is a new best and 12 is not. The flag is
    // kept because the rate-us dialog may delay the screen that shows it.
    isNewBest = save && score > save->score;
    if (isNewBest) {
        save->score = score;
        GameSaveManager::saveData();
    }
    SocialManager::submit(score, LeaderboardIds::FlyingWumpetLeaderboard());
    sessionScore = score;  // what a continue resumes from, and what the game-over screen shows
    if (save && !save->hasShownRateUs && score >= kRateUsScore) {
        // Once per installation the rate-us dialog comes first; the game-over screen follows it.
        save->hasShownRateUs = true;
        // Saved before the dialog opens, so it counts as shown even if the program ends while it
        // is up.
        GameSaveManager::saveData();
        rateUs = UIManager::instantiateRateUs();
        // If the dialog could not be created there would be no close event to wait for, so the
        // game-over screen opens at once.
        if (RateUs* dialog = rateUs.get())
            dialog->onViewClosed.subscribe<&Game::onRateUsClosed>(this);
        else
            showPostGameMenu();
    } else {
        showPostGameMenu();
    }
    if (AdZonePacing::atMoment(AdZonePacing::Zone::GameOver)) {
        // Never over the rate-us question: the ad waits until the player has answered it.
        if (rateUs)
            interstitialAfterRateUs = true;
        else
            AdManager::showInterstitial(kGameOverAdZone);
    }
    FlurryController::logEvent(FlurryController::GAME_OVER);
    // Cleared last, because the save, the leaderboard, sessionScore and the rate-us test above all
    // read it.
    score = 0;
}

void Game::showPostGameMenu() {
    const GameSave* save = GameSaveManager::gameSave();
    postGameMenu = UIManager::instantiatePostGameMenu();
    PostGameMenu* menu = postGameMenu.get();
    if (!menu) return;
    // The save already holds a new best, so after beating 12 with 13 both numbers are 13. Without
    // a save the run's own score stands in for the best.
    menu->init(sessionScore, save ? save->score : sessionScore);
    if (isNewBest) menu->showNewBest();
    // Used up here, so a later game-over screen does not announce it again.
    isNewBest = false;
    if (auto* b = menu->playAgainButton.get()) b->onClick.subscribe<&Game::onPlayAgainButtonClick>(this);
    wireGameOverShop();
    if (auto* b = menu->mainMenuButton.get())
        b->onClick.subscribe<&Game::onPostGameMainMenuButtonClick>(this);
    if (auto* b = menu->keepFlyingButton.get()) b->onClick.subscribe<&Game::keepPlaying>(this);
}

void Game::onRateUsClosed() {
    if (RateUs* dialog = rateUs.get()) dialog->onViewClosed.unsubscribe<&Game::onRateUsClosed>(this);
    rateUs.reset();
    // Opened before the delayed ad is requested, so the game-over screen is already there when the
    // ad closes.
    showPostGameMenu();
    if (interstitialAfterRateUs) {
        interstitialAfterRateUs = false;
        AdManager::showInterstitial(kGameOverAdZone);
    }
}

void Game::keepPlaying() {
    engine::Log::info("send show rewarded");
    // Pressing the button again leaves one subscription, so one close grants one continue. It is
    // made before showRewarded because the provider may raise the close during that call, for
    // instance when it has no ad to show.
    AdManager::onRewardedKeepFlyingHidden().unsubscribe<&Game::onKeepPlayingComplete>(this);
    AdManager::onRewardedKeepFlyingHidden().subscribe<&Game::onKeepPlayingComplete>(this);
    AdManager::showRewarded(kKeepFlyingZone);
}

void Game::onKeepPlayingComplete() {
    AdManager::onRewardedKeepFlyingHidden().unsubscribe<&Game::onKeepPlayingComplete>(this);
    // A close that arrives after the player left the game-over screen grants nothing.
    if (!postGameMenu || !player) return;
    engine::Log::info("keep on playing execute");
    toggleBushHack(false);
    destroyObject(postGameMenu.get());
    postGameMenu.reset();
    // sessionScore is left alone on this path, which is how the continued run gets its score back
    // when the overlay is clicked.
    showReadyOverlay(true);
    if (auto* course = obstacleManager.get()) course->reset();
    if (auto* p = player.get()) p->reset();
    if (auto* f = flimbo.get()) f->show();
    if (auto* b = background.get()) b->setActive(true);
    GameSaveManager::rewardedAdShown();
    // Allows one continue per run: it stays false until play or play again sets it.
    PostGameMenu::canKeepFlying() = false;
}

void Game::leavePostGameMenu() {
    // Drops a continue still waiting for its ad, so a late close cannot revive a run the player
    // has left.
    AdManager::onRewardedKeepFlyingHidden().unsubscribe<&Game::onKeepPlayingComplete>(this);
    destroyObject(postGameMenu.get());
    postGameMenu.reset();
}

void Game::onPlayAgainButtonClick() {
    toggleBushHack(false);
    PostGameMenu::canKeepFlying() = true;
    // Without this the new run would start from the score of the one just finished.
    sessionScore = 0;
    leavePostGameMenu();
    showReadyOverlay(false);
    if (auto* course = obstacleManager.get()) course->reset();
    // Plane and companion are reset and reused here; only endGame destroys them.
    if (auto* p = player.get()) p->reset();
    if (auto* f = flimbo.get()) f->show();
    if (auto* b = background.get()) b->setActive(true);
}

void Game::onPostGameMainMenuButtonClick() {
    if (auto* t = titleMenu.get()) t->gameObject()->setActive(true);
    endGame();
}

// Shared by the pause menu's home and the game-over screen's. From the pause menu there is no
// game-over screen to remove, and the steps tolerate such missing objects. The course is only
// reset, since the next run uses it again.
void Game::endGame() {
    leavePostGameMenu();
    destroyObject(player.get());
    player.reset();
    destroyObject(flimbo.get());
    flimbo.reset();
    if (auto* course = obstacleManager.get()) course->reset();
}

}  // namespace game
