#include "game/sdk/FlurryController.hpp"

namespace game {

void FlurryController::logEvent(std::string_view _event) {
    if (_provider) _provider->logEvent(_event);
}

void FlurryController::setProvider(std::unique_ptr<AnalyticsProvider> provider) {
    _provider = std::move(provider);
}

AnalyticsProvider* FlurryController::provider() {
    return _provider.get();
}

void FlurryController::resetForTests() {
    _provider.reset();
}

}  // namespace game
