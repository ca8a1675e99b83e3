/*
 * Passes events straight to the provider held in the current engine context; nothing is queued, so
 * events logged before setProvider aren't sent later.
 */
#include "game/sdk/FlurryController.hpp"

namespace game {

void FlurryController::logEvent(std::string_view _event) {
    if (s().provider) s().provider->logEvent(_event);
}

void FlurryController::setProvider(std::unique_ptr<AnalyticsProvider> provider) {
    s().provider = std::move(provider);
}

AnalyticsProvider* FlurryController::provider() {
    return s().provider.get();
}


}  // namespace game
