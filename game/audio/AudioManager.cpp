/*
 * Plays sounds through pooled sources that circulate between lists. A one-shot goes from
 * startSource into _newSources, moves to _sources once update sees it playing, and returns to
 * _cache after it has stopped; a loop stays in _loopedSources until stopLooped. init has to run
 * before the first sound, since it loads the clip table and lifts the initial mute; instance does
 * this for a player it creates.
 */
#include "game/audio/AudioManager.hpp"

#include <algorithm>

#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"

namespace game {

// onDestroy empties the shared reference, so the next call after that builds a new player in the
// scene that is then current.
AudioManager* AudioManager::instance() {
    if (AudioManager* existing = s().instance.get()) return existing;
    engine::Scene* scene = engine::Scene::current();
    auto* manager = scene->createObject("AudioManager")->addComponent<AudioManager>();
    s().instance = manager;
    manager->init();
    return manager;
}

void AudioManager::awake() {
    // Room for the peak number of simultaneous sounds, so steady play never grows the lists.
    for (auto* list : {&_sources, &_newSources, &_cache, &_loopedSources}) list->reserve(32);
}

void AudioManager::onDestroy() {
    if (s().instance.get() == this) s().instance.reset();
    // Parked objects are out of the scene, so they are destroyed here explicitly.
    for (engine::GameObject* o : _parked)
        gameObject()->scene().destroy(o);
    _parked.clear();
}

void AudioManager::init() {
    _isMuted = false;
    _audioList.assign(kAudioIdCount, AudioObject{});
    for (int i = 0; i < kAudioIdCount; ++i)
        _audioList[static_cast<std::size_t>(i)] = AudioObject{engine::Audio::device().loadClip(kAudioPaths[i]), 1.0f};
    // A repeated init reloads the clips and unmutes, but makes no second batch of sources if some
    // are already pooled or parked.
    if (_poolSize > 0 || !_parked.empty()) return;
    engine::Scene& scene = gameObject()->scene();
    _parked.reserve(kPrebuiltSources);
    for (std::size_t i = 0; i < kPrebuiltSources; ++i) {
        engine::GameObject* child = scene.createObject("audioSource", gameObject());
        child->addComponent<engine::AudioSource>();
        _parked.push_back(child);
    }
    // Parked only once all are made, so the child list keeps room for them all.
    for (engine::GameObject* child : _parked)
        scene.park(child);
}

engine::AudioSource* AudioManager::getNewSource() {
    if (!_cache.empty()) {
        engine::AudioSource* s = _cache.back();
        _cache.pop_back();
        return s;
    }
    // Counts sources entering the pool, not reuses: with the 8 prebuilt ones busy, a ninth
    // simultaneous sound creates an object and brings the count to 9.
    ++_poolSize;
    if (!_parked.empty()) {
        engine::GameObject* child = _parked.back();
        _parked.pop_back();
        gameObject()->scene().unpark(child, gameObject());
        return child->getComponent<engine::AudioSource>();
    }
    engine::GameObject* child = gameObject()->scene().createObject("audioSource", gameObject());
    return child->addComponent<engine::AudioSource>();
}

// Does not take the source out of its former list: the caller must, or one source could serve two
// sounds. The volume is left as it is because startSource sets it again.
void AudioManager::cacheSource(engine::AudioSource* source) {
    source->loop = false;
    source->setClip(-1);
    _cache.push_back(source);
}

engine::AudioSource* AudioManager::startSource(AudioIds audioId, float volume, bool loop) {
    const AudioObject& entry = _audioList[static_cast<std::size_t>(audioId)];
    engine::AudioSource* s = getNewSource();
    s->loop = loop;
    s->setVolume(entry.volume * volume);
    s->setClip(entry.clip);
    s->play();
    return s;
}

void AudioManager::play(AudioIds audioId, float volume) {
    if (_isMuted) return;
    _newSources.push_back(startSource(audioId, volume, false));
}

engine::Ref<engine::AudioSource> AudioManager::playLooped(AudioIds audioId, float volume) {
    if (_isMuted) return nullptr;
    engine::AudioSource* s = startSource(audioId, volume, true);
    _loopedSources.push_back(s);
    return s;
}

void AudioManager::stopLooped(const engine::Ref<engine::AudioSource>& handle) {
    engine::AudioSource* source = handle.get();
    if (_isMuted || !source) return;
    auto it = std::find(_loopedSources.begin(), _loopedSources.end(), source);
    if (it == _loopedSources.end()) return;
    source->stop();
    cacheSource(source);
    _loopedSources.erase(it);
}

void AudioManager::toggleMute() {
    _isMuted = !_isMuted;
    if (!_isMuted) return;
    for (auto* list : {&_sources, &_newSources}) {
        for (engine::AudioSource* s : *list) {
            s->stop();
            cacheSource(s);
        }
        list->clear();
    }
}

void AudioManager::update() {
    // Walking backwards keeps the unvisited indexes valid after an erase: removing index 2 of 5
    // shifts only 3 and 4, which were already seen.
    for (std::size_t i = _sources.size(); i-- > 0;) {
        engine::AudioSource* s = _sources[i];
        if (s->isPlaying()) continue;
        s->stop();
        cacheSource(s);
        _sources.erase(_sources.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (std::size_t i = _newSources.size(); i-- > 0;) {
        engine::AudioSource* s = _newSources[i];
        // A source not yet reported as playing waits here, so the loop above cannot mistake it for
        // a finished one.
        if (!s->isPlaying()) continue;
        _sources.push_back(s);
        _newSources.erase(_newSources.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace game
