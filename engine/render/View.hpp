#pragma once
#include "engine/core/Context.hpp"
#include "engine/core/Math.hpp"

namespace engine {

// The world mapping both cameras share: orthographic size 512 (1024 world units tall),
// width 1024 × aspect, with the aspect clamped to the portrait phone range (9:19.5 to 3:4).
// Outside that range the picture keeps its mapping and bars fill the rest of the window.
class View {
public:
    static constexpr float kOrthographicSize = 512.0f;
    static constexpr float kMinAspect = 9.0f / 19.5f;
    static constexpr float kMaxAspect = 3.0f / 4.0f;

    static void setScreen(int widthPixels, int heightPixels);
    static int screenWidth() { return s().width; }
    static int screenHeight() { return s().height; }
    static float aspect() { return s().aspect; }
    static float visibleWidth() { return 2 * kOrthographicSize * s().aspect; }
    static float visibleHeight() { return 2 * kOrthographicSize; }
    // The part of the window the game is drawn in, in screen pixels (origin top-left).
    static Rect viewport() { return s().viewport; }
    static float pixelsPerUnit() { return s().viewport.size.y / visibleHeight(); }
    static Vec2 screenToWorld(Vec2 screen);
    static Vec2 worldToScreen(Vec2 world);
    // Counts the changes of the screen's size, so the loop can tell the scene to lay out again.
    static unsigned changes() { return s().changes; }

private:
    struct State {
        unsigned changes = 0;
        int width = 768;
        int height = 1024;
        float aspect = 0.75f;
        Rect viewport{{384, 512}, {768, 1024}};
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace engine
