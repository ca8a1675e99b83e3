#include "game/ui/GameHUD.hpp"

#include <charconv>

#include "engine/scene/GameObject.hpp"
#include "game/ads/AdManager.hpp"
#include "game/ui/MessageBus.hpp"
#include "game/ui/ScreenDimension.hpp"

namespace game {

void GameHUD::init() {
    isPause = false;
    if (auto* b = pauseButton.get()) b->onClick.subscribe<&GameHUD::onPauseButtonClick>(this);
    place();
}

void GameHUD::onScreenResize() {
    UIMenu::onScreenResize();
    place();
}

void GameHUD::place() {
    engine::GameObject* score = scoreHandler.get();
    const engine::Vec3 scorePos = score ? score->position() : engine::Vec3{};
    if (engine::GameObject* pause = pauseButtonHandler.get())
        pause->setPosition({ScreenDimension::screenLeft(), ScreenDimension::screenTop(), scorePos.z});
    if (score) score->setPosition({scorePos.x, ScreenDimension::screenTop(), scorePos.z});
}

void GameHUD::updateScore(int score) {
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, score);
    if (auto* label = scoreLabel.get())
        label->setText(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void GameHUD::onPauseButtonClick() {
    isPause = !isPause;
    if (auto* b = pauseButton.get()) b->setImage(isPause ? playSprite : pauseSprite);
    MessageBus::dispatchOnPause(isPause);
}

void GameHUD::onDisable() {
    UIMenu::onDisable();
    AdManager::clearBanner();
}
void GameHUD::onDestroy() {
    AdManager::clearBanner();
}

}  // namespace game
