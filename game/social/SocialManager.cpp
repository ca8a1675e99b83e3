/*
 * Forwards sign-in, achievement and score requests to the installed service adapter and turns its
 * answers into events. Each of these requests hands the adapter a static completion function,
 * which raises one of two events depending on success. Adapter, events and debug box live in one
 * State taken from the current engine context, so setService has to run before a request can have
 * any effect.
 */
#include "game/social/SocialManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "game/data/SettingsId.hpp"

namespace game {

const std::string& SocialManager::amazonApplicationKey() {
    return SettingsId::get("amazonApplicationKey");
}

bool SocialManager::isAuthenticated() {
    return s().service && s().service->isAuthenticated();
}

void SocialManager::init() {
    engine::Log::info("Social Manager init");
}

void SocialManager::authenticate() {
    engine::Log::info("Social auth");
    if (s().service) s().service->authenticate(&SocialManager::authenticationComplete);
}

void SocialManager::reportProgress(const std::string& achievementId, float progress) {
    // Without an adapter the completion is not called, so neither of the two report events is
    // raised.
    if (s().service)
        s().service->reportProgress(achievementId, static_cast<double>(progress), &reportProgressComplete);
}

void SocialManager::submit(int64_t score, const std::string& boardId) {
    if (s().service) s().service->reportScore(score, boardId, &reportScoreComplete);
}

void SocialManager::showAchievementsUI() {
    if (s().service) s().service->showAchievementsUI();
}

void SocialManager::showLeaderboardUI() {
    if (isAuthenticated()) {
        // Drops the subscription left by a signed-out call; otherwise a later sign-in would open
        // the leaderboard again.
        onAuthenticationComplete().unsubscribe<&SocialManager::showLeaderboardUI>();
        s().service->showLeaderboardUI();
        return;
    }
    // Subscribing after the request is still in time, because an adapter never answers inside the
    // authenticate call.
    authenticate();
    onAuthenticationComplete().subscribe<&SocialManager::showLeaderboardUI>();
}

void SocialManager::authenticationComplete(bool success) {
    (success ? onAuthenticationComplete() : onAuthenticationFailed()).raise();
}

void SocialManager::reportProgressComplete(bool success) {
    (success ? onReportProgressComplete() : onReportProgressFailed()).raise();
}

void SocialManager::reportScoreComplete(bool success) {
    (success ? onReportScoreComplete() : onReportScoreFailed()).raise();
}

void SocialManager::myDebug(const std::string& msg) {
    if (!s().makeDebugBox) {
        engine::Log::info("Social debug: " + msg);
        okMessageOverlay().reset();
        return;
    }
    okMessageOverlay() = s().makeDebugBox(msg);
}

void SocialManager::closeDebug() {
    if (engine::GameObject* box = okMessageOverlay().get()) box->scene().destroy(box);
    okMessageOverlay().reset();
}

void SocialManager::setDebugBoxMaker(DebugBoxMaker make) {
    s().makeDebugBox = make;
}

void SocialManager::setService(std::unique_ptr<GameServiceProvider> service) {
    // The assignment destroys the previous adapter, so a pointer obtained earlier from service()
    // must not be used afterwards.
    s().service = std::move(service);
}

GameServiceProvider* SocialManager::service() {
    return s().service.get();
}


}  // namespace game
