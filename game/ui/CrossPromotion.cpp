/*
 * Shows a banner in two stages: start() hides the images and wires the button, and open() later
 * starts a routine that waits, enables the images and fires the entry trigger. A tap opens the
 * link, which is read from the settings at that moment.
 */
#include "game/ui/CrossPromotion.hpp"

#include "engine/platform/Device.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/storage/Settings.hpp"
#include "game/data/GameDataManager.hpp"

namespace game {

std::string CrossPromotion::CROSS_PROMO_URL() {
    return engine::Settings::string("crossPromoUrl");
}

void CrossPromotion::start() {
    animator = gameObject()->getComponent<engine::Animator>();
    toggleImages(false);
    if (auto* b = button.get()) b->onClick.subscribe<&CrossPromotion::doPromotion>(this);
}

void CrossPromotion::toggleImages(bool state) {
    for (auto& image : images)
        if (auto* i = image.get()) i->setEnabled(state);
}

void CrossPromotion::open(float time) {
    // With the flag off no routine starts, so the images stay as they are.
    if (!GameDataManager::current().showCrossPromotion) return;
    startRoutine(openAfter(time));
}

engine::Routine CrossPromotion::openAfter(float time) {
    co_await engine::waitSeconds(time);
    toggleImages(true);
    if (auto* a = animator.get()) a->setTrigger("CrossPromoEnter");
}

void CrossPromotion::doPromotion() {
    engine::Device::openUrl(CROSS_PROMO_URL());
}

}  // namespace game
