/*
 * Decides from the stored orientation whether landscape may show, asking Device only under
 * AutoRotation, where one allowed side is enough.
 */
#include "engine/video/ScreenOrientation.hpp"

#include "engine/platform/Device.hpp"

namespace engine {

bool ScreenOrientation::landscapeAllowed() {
    switch (s().orientation) {
        case Orientation::LandscapeLeft:
        case Orientation::LandscapeRight:
            return true;
        case Orientation::AutoRotation:
            return Device::autorotateToLandscapeLeft() || Device::autorotateToLandscapeRight();
        case Orientation::Portrait:
        case Orientation::PortraitUpsideDown:
            // Upright orientations leave the switch and give false.
            break;
    }
    return false;
}

}  // namespace engine
