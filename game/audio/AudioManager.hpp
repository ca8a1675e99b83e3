#pragma once
#include "engine/core/Context.hpp"
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Handle.hpp"
#include "engine/scene/Component.hpp"
#include "game/audio/AudioIds.hpp"

namespace game {

// The one sound player. Clips are loaded once when it is created; sources are pooled on
// "audioSource" child objects and recycled by the per-frame pass, so steady play creates
// nothing. Every source is in exactly one of newSources, sources, cache and loopedSources.
// A few sources are made with the player and parked out of the scene until first needed, so
// the pool's growth to its peak (early in the first run) makes nothing either.
class AudioManager : public engine::Component {
public:
    static constexpr std::size_t kPrebuiltSources = 8;

    struct AudioObject {
        engine::ClipId clip = -1;
        float volume = 1.0f;
    };

    // The shared player, created on first use on a new object "AudioManager" in the current scene.
    static AudioManager* instance();

    void init();
    void play(AudioIds audioId, float volume = 1.0f);
    // Returns the source that plays the loop (the handle for stopLooped), or none while muted.
    engine::Ref<engine::AudioSource> playLooped(AudioIds audioId, float volume = 1.0f);
    // Stops a loop from playLooped. A source that is not playing a loop is left alone, so a
    // repeated stop can never hand one source to two sounds.
    void stopLooped(const engine::Ref<engine::AudioSource>& source);
    void toggleMute();
    bool isMuted() const { return _isMuted; }

    engine::AudioSource* getNewSource();
    void cacheSource(engine::AudioSource* source);

    void awake() override;
    void update() override;
    void onDestroy() override;

    // Pool state, for tests and soak reports.
    const std::vector<engine::AudioSource*>& sources() const { return _sources; }
    const std::vector<engine::AudioSource*>& newSources() const { return _newSources; }
    const std::vector<engine::AudioSource*>& cache() const { return _cache; }
    const std::vector<engine::AudioSource*>& loopedSources() const { return _loopedSources; }
    std::size_t poolSize() const { return _poolSize; }

private:
    engine::AudioSource* startSource(AudioIds audioId, float volume, bool loop);

    std::vector<AudioObject> _audioList;
    // The sources are children of this object and live exactly as long as it does.
    std::vector<engine::AudioSource*> _sources;
    std::vector<engine::AudioSource*> _newSources;
    std::vector<engine::AudioSource*> _cache;
    std::vector<engine::AudioSource*> _loopedSources;
    std::vector<engine::GameObject*> _parked;  // made ahead, not yet in the pool
    std::size_t _poolSize = 0;
    bool _isMuted = true;
private:
    struct State {
        engine::Ref<AudioManager> instance;
    };
    static State& s() { return engine::Context::current().get<State>(); }
};

}  // namespace game
