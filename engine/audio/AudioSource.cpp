/*
 * Ties a component to at most one voice of the current audio device, remembered by its id, with -1
 * for none.
 */
#include "engine/audio/AudioSource.hpp"

namespace engine {

void AudioSource::awake() {
    if (!clipPath.empty()) _clip = Audio::device().loadClip(clipPath);
    if (playOnAwake) play();
}

void AudioSource::setVolume(float v) {
    volume = v;
    if (_voice >= 0) Audio::device().setVolume(_voice, v);
}

void AudioSource::play() {
    // Stopping first keeps a restart from leaving the old voice playing with its id lost.
    stop();
    _voice = Audio::device().play(_clip, volume, loop);
}

void AudioSource::stop() {
    if (_voice >= 0) Audio::device().stop(_voice);
    _voice = -1;
}

bool AudioSource::isPlaying() const { return _voice >= 0 && Audio::device().isPlaying(_voice); }

}  // namespace engine
