#pragma once
#include <optional>

#include "engine/core/Math.hpp"
#include "engine/video/MovieOptions.hpp"

namespace platform {

// One frame of the viewer's input while a movie has the screen, in screen pixels.
struct MovieInput {
    bool pressed = false;  // the pointer went down (a real press, not the flap key)
    bool held = false;
    bool released = false;
    engine::Vec2 position;
    bool back = false;          // the back key: close
    bool togglePause = false;   // Space
    bool seekBackward = false;  // Left
    bool seekForward = false;   // Right
};

// The on-screen controls of the movie player and what the viewer's input does with them.
// Full: a tap shows play/pause, a seek bar with elapsed and total time, and a close button;
// they hide after kHideAfter seconds of playing untouched, or on a tap beside them. Space
// pauses, Left and Right jump kSeekStep seconds, the back key closes. Minimal offers the close
// button only; CancelOnInput closes on any tap; Hidden only honours the back key.
class MovieControls {
public:
    static constexpr double kHideAfter = 3.0;
    static constexpr double kSeekStep = 5.0;

    enum class Part { None, Close, PlayPause, SeekBar, Background };

    struct Circle {
        engine::Vec2 center;
        float radius = 0;
        bool contains(engine::Vec2 p) const;
    };
    // Where everything sits on a screen of this size (pixels, origin top-left, y down).
    struct Layout {
        float unit = 0;
        Circle close;
        Circle playPause;
        float panelTop = 0;  // the bottom panel, full width, down to the screen's bottom edge
        float barLeft = 0, barRight = 0, barY = 0, barThickness = 0, knobRadius = 0;
        engine::Vec2 elapsedAt, totalAt;  // text centres
        float textPixels = 0;
        static Layout of(int width, int height);
        // The fraction of the bar under screen x, clamped to 0..1.
        float fractionAt(float x) const;
    };

    struct Actions {
        bool close = false;
        bool togglePause = false;
        std::optional<double> seekTo;  // movie seconds
    };

    explicit MovieControls(engine::MovieControlMode mode = engine::MovieControlMode::Full) : _mode(mode) {}

    // What the part under p is while the controls are shown.
    Part partAt(const Layout& layout, engine::Vec2 p) const;
    Actions step(const MovieInput& input, double dt, double position, double duration, bool paused, int width,
                 int height);

    bool visible() const { return _visible; }
    void show() {
        _visible = true;
        _idle = 0;
    }
    void hide() { _visible = false; }
    // While the knob is dragged: the position it points at.
    std::optional<double> scrubPosition() const { return _scrub; }
    engine::MovieControlMode mode() const { return _mode; }

private:
    engine::MovieControlMode _mode;
    bool _visible = false;
    double _idle = 0;
    Part _pressed = Part::None;  // the part a press during the movie began on
    std::optional<double> _scrub;
};

}  // namespace platform
