#include "game/ui/ScreenDimension.hpp"

#include "engine/render/View.hpp"

namespace game {

float ScreenDimension::screenSize() {
    if (_screenSize != 0) return _screenSize;
    _screenSize = engine::View::aspect() / iPadRatio;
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
