/*
 * Registers a push provider that ignores its ids and handler, and only notes and logs that it was
 * started.
 */
#include "services/push/LocalPush.hpp"

#include <memory>

#include "engine/core/Log.hpp"

namespace services {

void LocalPush::install() {
    game::SDKHandler::setPushProvider(std::make_unique<LocalPush>());
}

void LocalPush::start(const std::string&, const std::string&, NotificationHandler) {
    _started = true;
    engine::Log::info("Push: local notifications started; none are delivered on this platform");
}

}  // namespace services
