#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/GameTimeAudioDevice.hpp"

namespace engine {
namespace {
AudioDevice*& current() {
    static AudioDevice* d = nullptr;
    return d;
}
}  // namespace

AudioDevice& Audio::device() {
    static GameTimeAudioDevice fallback;
    return current() ? *current() : fallback;
}

void Audio::setDevice(AudioDevice* device) { current() = device; }

}  // namespace engine
