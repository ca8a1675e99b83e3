/*
 * Lays out the movie player's controls and turns each frame of input into actions for the caller.
 * step() handles the back key and the simpler modes first, then keys, then the pointer, and last
 * the timer that hides the controls. A press stores its part in _pressed or starts a drag in
 * _scrub, and the release decides what happens. Nothing here pauses, seeks or closes by itself;
 * the returned Actions only ask for it.
 */
#include "platform/video/MovieControls.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

bool MovieControls::Circle::contains(engine::Vec2 p) const {
    const float dx = p.x - center.x, dy = p.y - center.y;
    return dx * dx + dy * dy <= radius * radius;
}

MovieControls::Layout MovieControls::Layout::of(int width, int height) {
    const auto w = static_cast<float>(width), h = static_cast<float>(height);
    Layout l;
    // Sized by the short side, as a phone's player is, whichever way the screen is turned.
    l.unit = std::max(8.0f, std::min(w, h) / 10.0f);
    const float u = l.unit;
    l.close = Circle{{w - 0.85f * u, 0.85f * u}, 0.55f * u};
    l.playPause = Circle{{w * 0.5f, h * 0.5f}, 0.9f * u};
    l.panelTop = h - 1.4f * u;
    l.barY = h - 0.7f * u;
    l.textPixels = 0.42f * u;
    l.barLeft = 2.1f * u;
    l.barRight = w - 2.1f * u;
    // Only reached when the unit sits at its floor of 8 and the screen is narrower than about 42
    // pixels; it keeps the divisor in fractionAt() above zero.
    if (l.barRight < l.barLeft + u) l.barRight = l.barLeft + u;
    l.barThickness = 0.14f * u;
    l.knobRadius = 0.26f * u;
    l.elapsedAt = {1.05f * u, l.barY};
    l.totalAt = {w - 1.05f * u, l.barY};
    return l;
}

float MovieControls::Layout::fractionAt(float x) const {
    return std::clamp((x - barLeft) / (barRight - barLeft), 0.0f, 1.0f);
}

MovieControls::Part MovieControls::partAt(const Layout& l, engine::Vec2 p) const {
    if (l.close.contains(p)) return Part::Close;
    if (_mode == engine::MovieControlMode::Full) {
        if (l.playPause.contains(p)) return Part::PlayPause;
        // The bar is thin, so touches up to 0.6 units away from it count as well.
        const float reach = 0.6f * l.unit;
        if (p.y >= l.barY - reach && p.y <= l.barY + reach && p.x >= l.barLeft - reach &&
            p.x <= l.barRight + reach)
            return Part::SeekBar;
    }
    return Part::Background;
}

MovieControls::Actions MovieControls::step(const MovieInput& in, double dt, double position, double duration,
                                           bool paused, int width, int height) {
    Actions a;
    if (in.back) {
        a.close = true;
        return a;
    }
    if (_mode == engine::MovieControlMode::Hidden) return a;
    if (_mode == engine::MovieControlMode::CancelOnInput) {
        a.close = in.pressed || in.togglePause;
        return a;
    }
    const bool full = _mode == engine::MovieControlMode::Full;
    const Layout l = Layout::of(width, height);
    // An unknown or negative duration becomes 0, which keeps the bounds of the clamp in order.
    const auto clampTime = [&](double t) { return std::clamp(t, 0.0, std::max(0.0, duration)); };

    if (full && in.togglePause) {
        a.togglePause = true;
        show();
    }
    if (full && duration > 0 && (in.seekBackward || in.seekForward)) {
        // Forward wins when both keys are down; going back from 2 s lands on 0, not -3.
        a.seekTo = clampTime(position + (in.seekForward ? kSeekStep : -kSeekStep));
        show();
    }
    if (in.pressed) {
        if (!_visible) {
            show();  // the first tap only brings the controls up
            // With no part recorded, the release of this tap does nothing.
            _pressed = Part::None;
        } else {
            _idle = 0;
            _pressed = partAt(l, in.position);
            if (_pressed == Part::SeekBar && duration > 0)
                _scrub = clampTime(l.fractionAt(in.position.x) * duration);
            else if (_pressed == Part::SeekBar)
                _pressed = Part::Background;
        }
    } else if (in.held && _scrub) {
        _idle = 0;
        _scrub = clampTime(l.fractionAt(in.position.x) * duration);
    }
    // Not an else of the press, so a tap that starts and ends within one frame still works.
    if (in.released) {
        if (_scrub) {
            a.seekTo = clampTime(l.fractionAt(in.position.x) * duration);
            _scrub.reset();
        } else if (_pressed != Part::None && partAt(l, in.position) == _pressed) {
            switch (_pressed) {
                case Part::Close:
                    a.close = true;
                    break;
                case Part::PlayPause:
                    a.togglePause = true;
                    break;
                case Part::Background:
                    hide();
                    break;
                case Part::SeekBar:
                case Part::None:
                    break;
            }
        }
        _pressed = Part::None;
        _idle = 0;
    }
    // The state after this frame's toggle: the controls stay up while paused, and the countdown
    // runs again in the frame that resumes.
    const bool willPause = paused != a.togglePause;
    if (_visible && !willPause && !_scrub && _pressed == Part::None) {
        _idle += dt;
        if (_idle >= kHideAfter) hide();
    }
    return a;
}

}  // namespace platform
