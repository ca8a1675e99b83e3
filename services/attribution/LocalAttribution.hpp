#pragma once
#include <string>

#include "game/sdk/AppsFlyerLayer.hpp"

namespace engine {
class Scene;
}

namespace services {

// Install attribution on a device without an attribution service: the start is logged and
// the service itself delivers nothing. Its messages can still reach the tracker by name
// (AppsFlyerTrackerCallbacks::sendMessage), as the input script's "message" lines do.
class LocalAttribution : public game::AttributionProvider {
public:
    // Installs it behind AppsFlyerLayer and puts the tracker on its object in the scene.
    static void install(engine::Scene& scene);

    void start(const std::string& devKey, const std::string& appId, bool isDebug) override;
    void requestConversionData() override {}
    bool started() const { return _started; }

private:
    bool _started = false;
};

}  // namespace services
