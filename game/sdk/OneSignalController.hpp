#pragma once
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace game {

// The handler of an incoming push notification. A notification does nothing in the game.
class OneSignalController {
public:
    // isActive: the game was in the foreground when the notification arrived.
    static void HandleNotification(const std::string& message,
                                   const std::map<std::string, nlohmann::json>& additionalData,
                                   bool isActive);
};

}  // namespace game
