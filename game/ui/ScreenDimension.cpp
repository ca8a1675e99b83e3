#include "game/ui/ScreenDimension.hpp"

#include "engine/render/View.hpp"

namespace game {

float ScreenDimension::screenSize() {
    if (s().screenSize != 0) return s().screenSize;
    s().screenSize = engine::View::aspect() / iPadRatio;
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
