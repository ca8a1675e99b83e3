/*
 * Plays one clip at a time out of a list searched by name. awake() fills the list, play() picks an
 * entry and starts the playback on it, and animate() advances that playback each frame and writes
 * the pose. The current clip is kept as an index into the entries, which stays valid because
 * entries are added or replaced but never removed.
 */
#include "engine/anim/AnimationPlayer.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/scene/GameObject.hpp"

namespace engine {

void AnimationPlayer::awake() {
    for (const auto& path : clips) {
        // A clip that fails to load is logged and left out; the others still load.
        if (auto clip = AnimationClip::load(path))
            addClip(std::move(*clip));
        else
            Log::error("Animation error: " + clip.error() + " for the animation player on " +
                       gameObject()->path());
    }
    if (playAutomatically && !_entries.empty()) play(_entries.front().clip->name());
}

void AnimationPlayer::addClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    const std::size_t existing = find(clip->name());
    if (existing == kNone) {
        _entries.push_back({std::move(clip), 1});
        return;
    }
    // The entry keeps its speed. If it is the current one, the new clip starts from its beginning,
    // so the playback does not go on with the old data.
    _entries[existing].clip = std::move(clip);
    if (_playing == existing) _playback.start(*gameObject(), _entries[existing].clip);
}

std::size_t AnimationPlayer::find(std::string_view name) const {
    for (std::size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].clip->name() == name) return i;
    return kNone;
}

std::size_t AnimationPlayer::findOrLog(std::string_view name) const {
    const std::size_t i = find(name);
    if (i == kNone)
        Log::error("Animation error: the animation player on " + gameObject()->path() + " has no clip \"" +
                   std::string(name) + "\"");
    return i;
}

void AnimationPlayer::play(std::string_view name) {
    const std::size_t i = findOrLog(name);
    if (i == kNone) return;
    _playing = i;
    _playback.start(*gameObject(), _entries[i].clip);
}

void AnimationPlayer::stop() {
    _playing = kNone;
    _playback.stop();
}

void AnimationPlayer::setSpeed(std::string_view name, float speed) {
    const std::size_t i = findOrLog(name);
    if (i != kNone) _entries[i].speed = speed;
}

float AnimationPlayer::speed(std::string_view name) const {
    const std::size_t i = findOrLog(name);
    return i == kNone ? 0.0f : _entries[i].speed;
}

bool AnimationPlayer::isPlaying(std::string_view name) const {
    // The index stays set after a clip has run out, so the end has to be asked for separately.
    return _playing != kNone && !_playback.ended() && _entries[_playing].clip->name() == name;
}

void AnimationPlayer::animate(float dt) {
    if (_playing == kNone) return;
    // A negative speed counts as 0, so a clip never runs backwards.
    const auto step = _playback.advance(dt * std::max(_entries[_playing].speed, 0.0f), *this);
    if (!step.interrupted) _playback.apply();
}

}  // namespace engine
