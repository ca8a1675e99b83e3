/*
 * Runs the title screen. awake places the sound button, init adds the title's own scale, handlers
 * and entry animation, and onEnable refreshes the buttons, score and sound picture whenever the
 * screen comes back. The quit question is a cycle: onBack disables the buttons and opens the box,
 * and the No answer undoes both. The mute state belongs to the audio device; the menu only
 * remembers which state it last drew.
 */
#include "game/ui/TitleMenu.hpp"

#include "engine/audio/AudioDevice.hpp"
#include "engine/platform/Device.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/storage/Settings.hpp"
#include "game/ads/AdManager.hpp"
#include "game/data/GameSaveManager.hpp"
#include "game/social/SocialManager.hpp"
#include "game/ui/ButtonRow.hpp"
#include "game/ui/ScreenDimension.hpp"
#include "game/ui/UIManager.hpp"

namespace game {

std::string TitleMenu::MORE_APPS_URL() {
    return engine::Settings::string("moreAppsUrl");
}

void TitleMenu::awake() {
    UIMenu::awake();
    if (auto* b = soundButton.get()) {
        b->onClick.subscribe<&TitleMenu::onSoundButtonClick>(this);
        // The x from the template is kept before placeSoundButton first moves the button, as every
        // later placement is worked out from it.
        _soundButtonX = b->gameObject()->localPosition().x;
    }
    showSoundState();
    placeSoundButton();
}

float TitleMenu::layoutScale() const {
    // awake runs before init and so builds at the device scale. From init on, a resize keeps
    // kTitleScale.
    return _initialised ? kTitleScale : UIMenu::layoutScale();
}

void TitleMenu::update() {
    UIMenu::update();
    // The picture is set again only when the device's state differs from the one last drawn.
    if (engine::Audio::device().muted() != _shownMuted) showSoundState();
}

void TitleMenu::onScreenResize() {
    UIMenu::onScreenResize();
    placeSoundButton();
}

void TitleMenu::placeSoundButton() {
    engine::GameObject* button = soundButton ? soundButton->gameObject() : nullptr;
    if (!button) return;
    const engine::Vec3 p = button->localPosition();
    // Scales the stored x, not the current one, so repeated resizes do not add up: with a stored x
    // of 300, a factor of 0.5 gives 150, and a return to 1 gives 300 again.
    button->setLocalPosition({_soundButtonX * ScreenDimension::screenSize(), p.y, p.z});
}

void TitleMenu::init() {
    _initialised = true;
    const engine::Vec3 s = gameObject()->localScale();
    gameObject()->setLocalScale({kTitleScale, kTitleScale, s.z});
    onBackButtonPressed.subscribe<&TitleMenu::onBack>(this);
    if (auto* b = moreAppsButton.get()) b->onClick.subscribe<&TitleMenu::onMoreAppsButtonClick>(this);
    // Until this lookup animator is empty, so an onEnable that comes before init skips the
    // animation.
    animator = gameObject()->getComponent<engine::Animator>();
    if (auto* a = animator.get()) a->setTrigger("OnStart");
    showRemoveAdButton();
    showBestScore();
    SocialManager::init();
    SocialManager::authenticate();
}

void TitleMenu::onEnable() {
    UIMenu::onEnable();
    if (auto* a = animator.get()) {
        a->play("TitleIdle_Anim");
        a->setTrigger("OnStart");
    }
    // The buttons may still be off from an earlier quit question, so they are switched on each
    // time the screen is shown.
    setEnabled(true);
    showRemoveAdButton();
    showSoundState();
    showBestScore();
}

void TitleMenu::showBestScore() {
    const GameSave* save = GameSaveManager::gameSave();
    // No save counts as a best of 0, which hides the score object.
    const int best = save ? save->score : 0;
    if (engine::GameObject* o = bestScore.get()) o->setActive(best > 0);
    if (best <= 0) return;
    if (auto* l = bestScoreLabel.get()) l->setText("BEST " + std::to_string(best));
}

void TitleMenu::onDisable() {
    UIMenu::onDisable();
    AdManager::clearBanner();
}
void TitleMenu::onDestroy() {
    AdManager::clearBanner();
}

// Leaves isEnabled alone, unlike the base method, which is why pollBackKey goes on answering for
// this screen.
void TitleMenu::setEnabled(bool enabled) {
    for (auto* b : {playButton.get(), shopButton.get(), moreAppsButton.get(), tobbinTVButton.get()})
        if (b) b->setEnabled(enabled);
}

void TitleMenu::showRemoveAdButton() {
    const GameSave* save = GameSaveManager::gameSave();
    // Nothing changes unless the save records the removal; this method only hides the shop button
    // and never shows it again.
    if (!save || !save->hasRemovedAds) return;
    if (auto* shop = shopButton.get()) shop->gameObject()->setActive(false);
    // The row closes up about the middle: more apps and the video channel side by side.
    const auto objectOf = [](GUIButton* b) { return b ? b->gameObject() : nullptr; };
    centreRow({objectOf(shopButton.get()), objectOf(moreAppsButton.get()), objectOf(tobbinTVButton.get())},
              kRowSpacing);
}

void TitleMenu::onAnimationEnded() {
    if (auto* c = crossPromo.get()) c->open(0.75f);
    onAnimationEnd.raise();
}

void TitleMenu::onBack() {
    setEnabled(false);
    // With the handler off, another back press cannot open a second box. Both answers subscribe it
    // again.
    onBackButtonPressed.unsubscribe<&TitleMenu::onBack>(this);
    yesNoMessageOverlay = UIManager::instantiateYesNoMessageOverlay();
    if (YesNoMessageOverlay* box = yesNoMessageOverlay.get()) {
        box->init(kQuitQuestion);
        if (auto* yes = box->yesButton.get())
            yes->onClick.subscribe<&TitleMenu::onQuitAppYesButtonClick>(this);
        if (auto* no = box->noButton.get()) no->onClick.subscribe<&TitleMenu::onQuitAppNoButtonClick>(this);
    }
}

void TitleMenu::onQuitAppYesButtonClick() {
    engine::Device::quit();
    onBackButtonPressed.subscribe<&TitleMenu::onBack>(this);
}

void TitleMenu::onQuitAppNoButtonClick() {
    if (YesNoMessageOverlay* box = yesNoMessageOverlay.get()) {
        // The handlers come off and the box is destroyed before the reference is dropped, since
        // the box is reached through that reference.
        if (auto* yes = box->yesButton.get())
            yes->onClick.unsubscribe<&TitleMenu::onQuitAppYesButtonClick>(this);
        if (auto* no = box->noButton.get()) no->onClick.unsubscribe<&TitleMenu::onQuitAppNoButtonClick>(this);
        gameObject()->scene().destroy(box->gameObject());
    }
    yesNoMessageOverlay.reset();
    setEnabled(true);
    onBackButtonPressed.subscribe<&TitleMenu::onBack>(this);
}

void TitleMenu::onMoreAppsButtonClick() {
    engine::Device::openUrl(MORE_APPS_URL());
}

void TitleMenu::onSoundButtonClick() {
    engine::AudioDevice& device = engine::Audio::device();
    device.setMuted(!device.muted());
    showSoundState();
}

void TitleMenu::showSoundState() {
    // Recorded here so that update sees no difference after a click on the button has already
    // changed the picture.
    _shownMuted = engine::Audio::device().muted();
    if (auto* b = soundButton.get())
        b->setImage(_shownMuted ? "Sprites/UI/Buttons/SoundOff" : "Sprites/UI/Buttons/SoundOn");
}

}  // namespace game
