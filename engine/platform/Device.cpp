#include "engine/platform/Device.hpp"

#include "engine/core/Log.hpp"

namespace engine {
namespace {
DeviceBackend*& backend() {
    static DeviceBackend* b = nullptr;
    return b;
}
}  // namespace

void Device::setBackend(DeviceBackend* b) { backend() = b; }

void Device::openUrl(const std::string& url) {
    if (backend()) backend()->openUrl(url);
    else
        Log::info("open link: " + url);
}

void Device::setAutorotateToLandscapeLeft(bool allowed) {
    s_left = allowed;
    if (backend()) backend()->setLandscapeAllowed(s_left, s_right);
}

void Device::setAutorotateToLandscapeRight(bool allowed) {
    s_right = allowed;
    if (backend()) backend()->setLandscapeAllowed(s_left, s_right);
}

float Device::dpi() { return backend() ? backend()->dpi() : 96.0f; }

}  // namespace engine
