/*
 * Fills the game-over screen, slides it in and decides which buttons can be used. init() sets the
 * scores and visibility, then slideIn() starts the tweens whose end calls onLanded(), which opens
 * the buttons to taps and shows a pending new-best tag. The slide's state (_landed) and the
 * message box's (isEnabled) are kept apart and meet in applyInteractable(), so neither undoes the
 * other. Leaderboard and achievements first check the connection and put up a box when it is
 * missing.
 */
#include "game/ui/PostGameMenu.hpp"

#include <functional>
#include <string>

#include "engine/core/Easing.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/ads/AdManager.hpp"
#include "game/audio/AudioManager.hpp"
#include "game/data/GameSaveManager.hpp"
#include "game/social/SocialManager.hpp"
#include "game/ui/ButtonRow.hpp"
#include "game/ui/ScreenDimension.hpp"
#include "game/ui/UIManager.hpp"
#include "game/util/Util.hpp"
#include "game/ui/MessageBox.hpp"

namespace game {

void PostGameMenu::init(int yourScore, int bestScore) {
    if (auto* l = yourScoreLabel.get()) l->setText(std::to_string(yourScore));
    if (auto* l = bestScoreLabel.get()) l->setText(std::to_string(bestScore));
    if (auto* b = leaderboardButton.get())
        b->onClick.subscribe<&PostGameMenu::onLeaderboardButtonClick>(this);
    if (auto* b = achievementButton.get())
        b->onClick.subscribe<&PostGameMenu::onAchievementButtonClick>(this);
    const GameSave* save = GameSaveManager::gameSave();
    if (save && save->hasRemovedAds)
        if (auto* b = shopButton.get()) b->gameObject()->setActive(false);
    const auto objectOf = [](GUIButton* b) { return b ? b->gameObject() : nullptr; };
    // Has to follow the hiding of the shop button, because centreRow() leaves out inactive
    // objects: three buttons land at x = -165, 0 and 165, two at -82.5 and 82.5.
    centreRow({objectOf(leaderboardButton.get()), objectOf(shopButton.get()), objectOf(achievementButton.get())},
              kBottomRowSpacing);
    if (engine::GameObject* crown = bestCrown.get()) crown->setActive(bestScore > 0);
    if (engine::GameObject* tag = newBestTag.get()) tag->setActive(false);
    if (engine::GameObject* line = copyright.get()) {
        const engine::Vec3 p = line->position();
        line->setPosition({p.x, ScreenDimension::screenBottom(), p.z});
    }
    fixCrossPromoPerDevice();
    // The connection is tested only when the cheaper conditions pass.
    const bool noKeepFlying = (save && save->rewardCap < 1) || !canKeepFlying() || !Util::HasInternet();
    if (noKeepFlying) {
        if (auto* b = keepFlyingButton.get()) b->gameObject()->setActive(false);
        if (auto* b = playAgainButton.get()) {
            const engine::Vec3 p = b->gameObject()->localPosition();
            // The shift is added to the current position, so a second init() on the same menu
            // would move the button again.
            b->gameObject()->setLocalPosition({p.x + kPlayAgainShift, p.y, p.z});
        }
    }
    // The delay is longer than the 0.4 s slide, so the banner comes in after the panel.
    if (auto* c = crossPromo.get()) c->open(0.75f);
    slideIn();
}

void PostGameMenu::slideIn() {
    _landed = false;
    // With _landed just cleared, this switches the buttons off before the first part moves.
    applyInteractable();
    // The tween may finish after the menu is gone, so the completion holds a handle and checks it
    // instead of using this.
    engine::Ref<PostGameMenu> self = this;
    bool moving = false;
    for (engine::GameObject* part : {panel.get(), bottomRow.get()}) {
        if (!part) continue;
        const engine::Vec3 p = part->localPosition();
        // Lifted by the full distance and then moved back by the same amount, so each part ends
        // where it stood before; easeOutBack carries it a little past that point before it
        // settles.
        part->setLocalPosition({p.x, p.y + kSlideDistance, p.z});
        // One completion is enough: both parts move together.
        std::function<void()> done;
        if (!moving)
            done = [self] {
                if (PostGameMenu* m = self.get()) m->onLanded();
            };
        gameObject()->scene().tweens().moveBy(*part, {0, -kSlideDistance, 0}, kSlideSeconds, 0,
                                              engine::easing::easeOutBack, std::move(done));
        moving = true;
    }
    // With neither part present no tween will report back, so landing happens at once; otherwise
    // the buttons would stay off.
    if (!moving) onLanded();
}

void PostGameMenu::onLanded() {
    _landed = true;
    applyInteractable();
    // Also reached from showNewBest() after landing, so the tag appears whichever of the two comes
    // first.
    if (_newBest)
        if (engine::GameObject* tag = newBestTag.get()) {
            tag->setActive(true);
            AudioManager::instance()->play(AudioIds::newBest, 1.0f);
        }
}

void PostGameMenu::showNewBest() {
    _newBest = true;
    // Before landing the flag simply waits for onLanded(). Afterwards onLanded() runs again, so
    // each later call replays the sound.
    if (_landed) onLanded();
}

bool PostGameMenu::isShowingNewBest() const {
    const engine::GameObject* tag = newBestTag.get();
    // Looks at the whole hierarchy: a tag that is on under a hidden parent does not count as
    // showing.
    return tag && tag->activeInHierarchy();
}

void PostGameMenu::applyInteractable() {
    // While the panel moves the buttons are switched off without greying them: they simply
    // do not take taps yet. Interactable stays the message-box protocol's.
    for (auto* b : {playAgainButton.get(), shopButton.get(), mainMenuButton.get(), leaderboardButton.get(),
                    achievementButton.get()})
        if (b) {
            // Two separate switches: interactable follows isEnabled, while the engine button's own
            // enabled state follows _landed.
            b->setEnabled(isEnabled);
            if (engine::Button* button = b->button()) button->setEnabled(_landed);
        }
    // Keep flying is left out of isEnabled so that it stays usable while the no-connection box is
    // up; only the slide holds it back.
    if (auto* b = keepFlyingButton.get())
        if (engine::Button* button = b->button()) button->setEnabled(_landed);
}

void PostGameMenu::setEnabled(bool enabled) {
    // Stored as well as applied, because onLanded() applies it again when the slide ends.
    isEnabled = enabled;
    applyInteractable();
}

void PostGameMenu::fixCrossPromoPerDevice() {
    if (Util::isTablet()) fixCrossPromo();
}

void PostGameMenu::fixCrossPromo() {
    engine::Log::info("isTablet fix crossPromo");
    CrossPromotion* c = crossPromo.get();
    engine::GameObject* parent = c ? c->gameObject()->parent() : nullptr;
    if (!parent) return;
    const engine::Vec3 p = parent->localPosition();
    // Sets an absolute height and keeps x and z, so repeated calls leave the banner's parent in
    // the same place.
    parent->setLocalPosition({p.x, kTabletCrossPromoY, p.z});
}

void PostGameMenu::onLeaderboardButtonClick() {
    if (Util::HasInternet())
        SocialManager::showLeaderboardUI();
    else
        showNoConnectionOverlay();
}

void PostGameMenu::onAchievementButtonClick() {
    if (Util::HasInternet())
        SocialManager::showAchievementsUI();
    else
        showNoConnectionOverlay();
}

void PostGameMenu::showNoConnectionOverlay() {
    setEnabled(false);
    okMessageOverlay = MessageBox::showOk<&PostGameMenu::onNoConnectionOverlayOkButtonClick>(kNoConnection, this);
    if (OKMessageOverlay* box = okMessageOverlay.get()) {
        // The box's dim takes every tap beneath it, but keep flying stays usable while it is up:
        // lift that one button above the box, drawn and hit-tested there.
        if (GUIButton* keep = keepFlyingButton.get()) {
            engine::GameObject* button = keep->gameObject();
            auto* lift = button->getComponent<engine::Canvas>();
            // The canvas stays on the button after the box closes, so later boxes find and reuse
            // it.
            if (!lift) lift = button->addComponent<engine::Canvas>();
            const auto* boxOrder = box->gameObject()->getComponent<engine::Canvas>();
            // One step above the box: a box order of 10 gives 11, and a box without a canvas
            // counts as 0 and gives 1.
            lift->sortingOrder = (boxOrder ? boxOrder->sortingOrder : 0) + 1;
            // Kept so that the OK handler can reset the order without searching for the canvas
            // again.
            _keepFlyingLift = lift;
        }
    }
}

void PostGameMenu::onNoConnectionOverlayOkButtonClick() {
    setEnabled(true);
    // Empties okMessageOverlay as well, so onDestroy() finds nothing left to close.
    MessageBox::close(okMessageOverlay);
    // Back into the screen's own order.
    if (engine::Canvas* lift = _keepFlyingLift.get()) lift->sortingOrder = 0;
}

void PostGameMenu::onDisable() {
    UIMenu::onDisable();
    // Cleared on disabling as well as in onDestroy(), so the banner goes when the screen is merely
    // hidden.
    AdManager::clearBanner();
}

void PostGameMenu::onDestroy() {
    AdManager::clearBanner();
    // A box this screen opened goes with it.
    MessageBox::close(okMessageOverlay);
}

}  // namespace game
