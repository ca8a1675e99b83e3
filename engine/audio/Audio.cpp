#include "engine/audio/AudioDevice.hpp"

#include "engine/core/Context.hpp"
#include "engine/audio/GameTimeAudioDevice.hpp"

namespace engine {
namespace {
// The installed device, or one that plays for each clip's length in game time.
struct AudioState {
    AudioDevice* installed = nullptr;
    GameTimeAudioDevice fallback;
};
AudioState& state() { return Context::current().get<AudioState>(); }
AudioDevice*& current() { return state().installed; }
}  // namespace

AudioDevice& Audio::device() {
    return current() ? *current() : state().fallback;
}

void Audio::setDevice(AudioDevice* device) { current() = device; }

}  // namespace engine
