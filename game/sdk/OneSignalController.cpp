/*
 * The body is empty, but SDKHandler still hands this function to the push provider as its
 * callback.
 */
#include "game/sdk/OneSignalController.hpp"

namespace game {

void OneSignalController::HandleNotification(const std::string&, const std::map<std::string, nlohmann::json>&,
                                             bool) {}

}  // namespace game
