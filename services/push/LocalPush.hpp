#pragma once
#include <string>

#include "game/sdk/SDKHandler.hpp"

namespace services {

// Push notifications on a device without a push service: the start is logged and no
// notification ever arrives.
class LocalPush : public game::PushProvider {
public:
    // Installs it behind SDKHandler.
    static void install();

    void start(const std::string& appId, const std::string& googleProjectId,
               NotificationHandler handler) override;
    bool started() const { return _started; }

private:
    bool _started = false;
};

}  // namespace services
