#include "game/ui/ScreenDimension.hpp"

#include "engine/render/View.hpp"

namespace game {

float ScreenDimension::screenSize() {
    // Cached, and worked out again when the window's aspect changes (a resize, fullscreen).
    if (s().screenSize != 0 && s().aspect == engine::View::aspect()) return s().screenSize;
    s().aspect = engine::View::aspect();
    s().screenSize = s().aspect / iPadRatio;
    return s().screenSize;
}

float ScreenDimension::screenTop() {
    return engine::View::kOrthographicSize;
}
float ScreenDimension::screenBottom() {
    return -engine::View::kOrthographicSize;
}
float ScreenDimension::screenLeft() {
    return -engine::View::kOrthographicSize * engine::View::aspect();
}
float ScreenDimension::screenRight() {
    return engine::View::kOrthographicSize * engine::View::aspect();
}

}  // namespace game
