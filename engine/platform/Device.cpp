/*
 * Passes platform requests to a backend kept, like the permission flags, in the current Context.
 * The backend is a plain pointer that is not owned here. Without one, the flags are still stored
 * and the dpi is 96.
 */
#include "engine/platform/Device.hpp"

#include "engine/core/Context.hpp"

#include "engine/core/Log.hpp"

namespace engine {
namespace {
struct BackendState {
    DeviceBackend* value = nullptr;
};
DeviceBackend*& backend() { return Context::current().get<BackendState>().value; }
}  // namespace

void Device::setBackend(DeviceBackend* b) { backend() = b; }

void Device::openUrl(const std::string& url) {
    if (backend()) backend()->openUrl(url);
    else
        Log::info("open link: " + url);
}

void Device::setAutorotateToLandscapeLeft(bool allowed) {
    s().left = allowed;
    // Both flags go together, so the unchanged side keeps its setting.
    if (backend()) backend()->setLandscapeAllowed(s().left, s().right);
}

void Device::setAutorotateToLandscapeRight(bool allowed) {
    s().right = allowed;
    if (backend()) backend()->setLandscapeAllowed(s().left, s().right);
}

float Device::dpi() { return backend() ? backend()->dpi() : 96.0f; }

}  // namespace engine
