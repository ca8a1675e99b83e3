/*
 * Moves a clip's playhead, fires the events it crosses and writes the curve values to the bound
 * objects. start() resolves each curve's target once, into a binding at the same index as the
 * curve; advance() then changes the time and fires events, and apply() writes the pose for that
 * time. Handlers may call start() or stop() in the middle of an advance, so both raise _serial,
 * and fire() compares it after each call to notice.
 */
#include "engine/anim/ClipPlayback.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.hpp"
#include "engine/scene/ComponentRegistry.hpp"

namespace engine {
namespace {
// Frame times summed in float land a hair before or after a key; within this they count as on it.
constexpr float kEpsilon = 1e-5f;
// Beyond this many loops in one advance (a tiny clip at a huge speed) the skipped passes fire nothing.
constexpr int kMaxWrapsPerAdvance = 64;
}  // namespace

void ClipPlayback::start(GameObject& root, std::shared_ptr<const AnimationClip> clip) {
    ++_serial;
    _root = &root;
    _clip = std::move(clip);
    _time = 0;
    // Makes the first advance include events at time 0, which the normal range would skip as
    // already passed.
    _fresh = true;
    _ended = false;
    _bindings.clear();
    if (!_clip) return;
    // The list was cleared first, so each binding is new and its lastStep matches no key; the
    // first apply() therefore writes the step tracks.
    _bindings.resize(_clip->curves().size());
    for (std::size_t i = 0; i < _bindings.size(); ++i) {
        const auto& curve = _clip->curves()[i];
        // Without a target the binding stays empty and apply() passes over that curve, while the
        // rest of the clip plays.
        GameObject* target = root.find(curve.path);
        if (!target) {
            Log::error("Animation error: clip \"" + _clip->name() + "\" animates \"" + curve.path +
                       "\", which is not below " + root.path());
            continue;
        }
        _bindings[i].target = target;
        if (curve.property == AnimationClip::Property::Alpha ||
            curve.property == AnimationClip::Property::Sprite) {
            auto* graphic = target->getComponent<Graphic>();
            if (!graphic)
                Log::error("Animation error: clip \"" + _clip->name() + "\" animates the graphic of " +
                           target->path() + ", which has none");
            _bindings[i].graphic = graphic;
        }
    }
}

// Targets keep the values last written to them; nothing is put back.
void ClipPlayback::stop() {
    ++_serial;
    _clip.reset();
    _bindings.clear();
    _time = 0;
    _ended = false;
}

float ClipPlayback::normalizedTime() const {
    if (!_clip) return 0;
    // A clip of zero length has no fraction to divide, so it counts as 0 until it has ended and 1
    // after.
    if (_clip->length() <= 0) return _ended ? 1.0f : 0.0f;
    return std::clamp(_time / _clip->length(), 0.0f, 1.0f);
}

ClipPlayback::Advance ClipPlayback::advance(float seconds, const Component& owner) {
    Advance result;
    if (!_clip) return result;
    // Held here so a handler that swaps the clip or its controller cannot free it under us.
    const std::shared_ptr<const AnimationClip> clip = _clip;
    const float length = clip->length();
    seconds = std::max(seconds, 0.0f);
    bool includeFrom = _fresh;
    _fresh = false;

    if (!clip->loop()) {
        // The end is reported once; later advances return an empty result and the playhead stays
        // at the end.
        if (_ended && !includeFrom) return result;
        const float from = _time;
        const float end = from + seconds;
        // From 0.9 in a clip of length 1, an advance of 0.2 gives end 1.1, so the time stops at 1
        // with overflow 0.1. An end just short of the length, within kEpsilon, also counts, with
        // overflow 0.
        const bool reachesEnd = end >= length - kEpsilon;
        _time = reachesEnd ? length : end;
        // The time is moved before firing, so handlers that ask see the new time.
        if (!fire(from, _time, includeFrom, owner)) {
            result.interrupted = true;
            return result;
        }
        if (reachesEnd && !_ended) {
            _ended = true;
            result.ended = true;
            result.overflow = std::max(0.0f, end - length);
        }
        return result;
    }

    // Each turn plays up to the clip's end and wraps. From 0.8 in a clip of length 1, an advance
    // of 2.5 fires over 0.8 to 1, then 0 to 1 twice, and stops at 0.3.
    float remaining = seconds;
    for (int wraps = 0;; ++wraps) {
        const float from = _time;
        const float end = from + remaining;
        if (end < length) {
            _time = end;
            if (!fire(from, end, includeFrom, owner)) result.interrupted = true;
            return result;
        }
        _time = length;
        if (!fire(from, length, includeFrom, owner)) {
            result.interrupted = true;
            return result;
        }
        _time = 0;
        includeFrom = true;
        remaining = end - length;
        // Drops whole passes but keeps the final position. With length 0.5, an advance of 40.2
        // from 0 has 7.7 left after 65 passes, which becomes 0.2, and the next turn finishes.
        if (wraps >= kMaxWrapsPerAdvance) remaining = std::fmod(remaining, length);
    }
}

bool ClipPlayback::fire(float from, float to, bool includeFrom, const Component& owner) {
    GameObject* root = _root.get();
    if (!root) return true;
    const uint32_t serial = _serial;
    for (const auto& event : _clip->events()) {
        // Relies on events sorted by time. The same tolerance on both bounds keeps an event from
        // firing twice: one at 0.5 fires when to is 0.499995, and the next advance, starting
        // there, skips it.
        if (event.time > to + kEpsilon) break;
        if (includeFrom ? event.time < from : event.time <= from + kEpsilon) continue;
        // Only the components there when the event fires receive it.
        const auto& components = root->components();
        const std::size_t count = components.size();
        bool received = false;
        for (std::size_t i = 0; i < count; ++i) {
            Component& c = *components[i];
            if (c.isDestroyed()) continue;
            // invoke() stands left of the || so that each component is called even after another
            // has received the event.
            received = ComponentRegistry::invoke(c, event.function) || received;
            // Checked before anything else is read, because after a restart or stop _clip is no
            // longer the clip whose events are being walked.
            if (owner.isDestroyed() || root->isDestroyed() || _serial != serial) return false;
        }
        // start() does not reset this flag, so a playback object logs one missing receiver in its
        // lifetime, whichever clips it plays.
        if (!received && !_warnedNoReceiver) {
            _warnedNoReceiver = true;
            Log::error("Animation error: no component on " + root->path() + " has a method \"" +
                       event.function + "\" (clip \"" + _clip->name() + "\")");
        }
    }
    return true;
}

void ClipPlayback::apply() {
    if (!_clip) return;
    using P = AnimationClip::Property;
    const auto& curves = _clip->curves();
    for (std::size_t i = 0; i < curves.size() && i < _bindings.size(); ++i) {
        Binding& b = _bindings[i];
        GameObject* o = b.target.get();
        if (!o) continue;
        const AnimationClip::Curve& curve = curves[i];
        if (curve.property == P::Active || curve.property == P::Sprite) {
            const std::size_t step = curve.keyIndexAt(_time);
            // Still on the key last written, so whatever code has set since then stays.
            if (step == b.lastStep) continue;
            b.lastStep = step;
            const float value = curve.keys[step].value;
            if (curve.property == P::Active) {
                o->setActive(value >= 0.5f);
            } else if (Graphic* g = b.graphic.get()) {
                // A sprite key's value is an index into the curve's sprite list: 2 picks the
                // third.
                g->setSprite(curve.sprites[static_cast<std::size_t>(value)]);
            }
            continue;
        }
        // Unlike step tracks, these values are written on each apply() and override changes made
        // by other code.
        const float v = curve.sample(_time);
        switch (curve.property) {
            case P::PositionX:
            case P::PositionY: {
                // Read first, so the axis this curve does not drive keeps its value.
                Vec3 p = o->localPosition();
                (curve.property == P::PositionX ? p.x : p.y) = v;
                o->setLocalPosition(p);
                break;
            }
            case P::ScaleX:
            case P::ScaleY:
            case P::Scale: {
                Vec3 s = o->localScale();
                // Scale passes both tests and sets x and y; ScaleX and ScaleY each pass one.
                if (curve.property != P::ScaleY) s.x = v;
                if (curve.property != P::ScaleX) s.y = v;
                o->setLocalScale(s);
                break;
            }
            case P::Rotation:
                o->setLocalRotation(v);
                break;
            case P::Alpha:
                if (Graphic* g = b.graphic.get()) g->setAlpha(v);
                break;
            case P::Active:
            case P::Sprite:
                break;
        }
    }
}

}  // namespace engine
