/*
 * Plays no sound: it keeps a table of clip lengths and a pool of voices, each stamped with the
 * game time at which it runs out. Clip ids and voice ids are indexes into these two lists, and
 * neither list shrinks. play() sets a voice's end from the clock and isPlaying() compares the two,
 * while update() has to run regularly to free ended voices and to hold back their ends during a
 * pause.
 */
#include "engine/audio/GameTimeAudioDevice.hpp"

#include "engine/audio/ClipInfo.hpp"
#include "engine/core/Time.hpp"

namespace engine {

ClipId GameTimeAudioDevice::loadClip(const std::string& resourcePath) {
    for (std::size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i].path == resourcePath) return static_cast<ClipId>(i);
    // A clip that cannot be found or measured is not remembered, so asking for it again repeats
    // the file search.
    auto file = findClipFile(resourcePath);
    if (!file) return -1;
    auto length = clipLengthSeconds(*file);
    if (!length) return -1;
    _clips.push_back({resourcePath, *length});
    return static_cast<ClipId>(_clips.size() - 1);
}

double GameTimeAudioDevice::clipLength(ClipId clip) const {
    return clip >= 0 && clip < static_cast<ClipId>(_clips.size()) ? _clips[static_cast<std::size_t>(clip)].length : 0;
}

VoiceId GameTimeAudioDevice::play(ClipId clip, float volume, bool loop) {
    if (clip < 0 || clip >= static_cast<ClipId>(_clips.size())) return -1;
    _now = Time::time();
    // The first free slot is reused, so an old id can come to name a newer voice. A voice past its
    // end keeps its slot until update() or stop() clears the flag.
    std::size_t slot = 0;
    while (slot < _voices.size() && _voices[slot].playing) ++slot;
    if (slot == _voices.size()) _voices.emplace_back();
    // A 2.5 second clip started at 10 ends at 12.5.
    _voices[slot] = Voice{clip, _now + clipLength(clip), loop, true, volume};
    return static_cast<VoiceId>(slot);
}

void GameTimeAudioDevice::stop(VoiceId voice) {
    if (voice >= 0 && voice < static_cast<VoiceId>(_voices.size())) _voices[static_cast<std::size_t>(voice)].playing = false;
}

bool GameTimeAudioDevice::isPlaying(VoiceId voice) const {
    if (voice < 0 || voice >= static_cast<VoiceId>(_voices.size())) return false;
    const Voice& v = _voices[static_cast<std::size_t>(voice)];
    return v.playing && (v.loop || Time::time() < v.endsAt);
}

void GameTimeAudioDevice::setVolume(VoiceId voice, float volume) {
    if (voice >= 0 && voice < static_cast<VoiceId>(_voices.size())) _voices[static_cast<std::size_t>(voice)].volume = volume;
}

void GameTimeAudioDevice::update(double gameTime) {
    const double dt = gameTime - _now;
    _now = gameTime;
    for (auto& v : _voices) {
        if (!v.playing) continue;
        // Must come before the end test: with dt 0.5 an end at 12.5 moves to 13, so the time left
        // stays the same.
        if (_paused) v.endsAt += dt;  // a paused voice does not run down
        if (!v.loop && gameTime >= v.endsAt) v.playing = false;
    }
}

std::size_t GameTimeAudioDevice::voicesPlaying() const {
    std::size_t n = 0;
    for (VoiceId i = 0; i < static_cast<VoiceId>(_voices.size()); ++i) n += isPlaying(i);
    return n;
}

}  // namespace engine
