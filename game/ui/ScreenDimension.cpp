#include "game/ui/ScreenDimension.hpp"

#include "engine/render/View.hpp"

namespace game {

float ScreenDimension::screenSize() {
    // Cached, and worked out again when the window's aspect changes (a resize, fullscreen).
    if (_screenSize != 0 && _aspect == engine::View::aspect()) return _screenSize;
    _aspect = engine::View::aspect();
    _screenSize = _aspect / iPadRatio;
    return _screenSize;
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
