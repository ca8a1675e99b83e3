#include "platform/sdl/MixerAudioDevice.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cmath>

#include "engine/audio/ClipInfo.hpp"
#include "engine/core/Log.hpp"

namespace platform {
namespace {
constexpr int kChannelBits = 10;  // a voice id is generation << 10 | channel
constexpr int kMaxChannels = 1 << kChannelBits;
constexpr int kStartChannels = 16;
int mixerVolume(float v) {
    return static_cast<int>(std::lround(std::fmax(0.0f, std::fmin(1.0f, v)) * MIX_MAX_VOLUME));
}
}  // namespace

MixerAudioDevice::~MixerAudioDevice() {
    close();
}

engine::Result<void> MixerAudioDevice::open() {
    if (_open) return {};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return engine::fail(std::string("no sound device: ") + SDL_GetError());
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        auto failure = engine::fail(std::string("no sound device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return failure;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    _bytesPerSecond = frequency * channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);
    Mix_AllocateChannels(kStartChannels);
    _generations.assign(kStartChannels, 0);
    // The mixer marks a paused channel with SDL_GetTicks(), and a mark of 0 reads as "not
    // paused": a pause in SDL's first millisecond would let the channel run on.
    while (SDL_GetTicks64() == 0)
        SDL_Delay(1);
    _open = true;
    setMuted(_muted);
    return {};
}

void MixerAudioDevice::close() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    for (auto& c : _clips)
        Mix_FreeChunk(c.chunk);
    _clips.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
}

engine::ClipId MixerAudioDevice::loadClip(const std::string& resourcePath) {
    for (std::size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i].path == resourcePath) return static_cast<engine::ClipId>(i);
    if (!_open) return -1;
    auto file = engine::findClipFile(resourcePath);
    if (!file) {
        engine::Log::error("missing sound \"" + resourcePath + "\"");
        return -1;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file->string().c_str());
    if (!chunk) {
        engine::Log::error("sound \"" + resourcePath + "\" cannot be decoded: " + Mix_GetError());
        return -1;
    }
    const double length = _bytesPerSecond > 0 ? static_cast<double>(chunk->alen) / _bytesPerSecond : 0;
    _clips.push_back(Clip{resourcePath, chunk, length});
    return static_cast<engine::ClipId>(_clips.size() - 1);
}

double MixerAudioDevice::clipLength(engine::ClipId clip) const {
    return clip >= 0 && clip < static_cast<engine::ClipId>(_clips.size())
               ? _clips[static_cast<std::size_t>(clip)].length
               : 0;
}

int MixerAudioDevice::channelOf(engine::VoiceId voice) const {
    if (voice < 0) return -1;
    const int channel = voice & (kMaxChannels - 1);
    if (channel >= channelCount()) return -1;
    return _generations[static_cast<std::size_t>(channel)] == (voice >> kChannelBits) ? channel : -1;
}

engine::VoiceId MixerAudioDevice::play(engine::ClipId clip, float volume, bool loop) {
    if (!_open || clip < 0 || clip >= static_cast<engine::ClipId>(_clips.size())) return -1;
    int channel = 0;
    while (channel < channelCount() && Mix_Playing(channel))
        ++channel;
    if (channel == channelCount()) {
        if (channelCount() >= kMaxChannels) return -1;
        const int grown = std::min(kMaxChannels, channelCount() * 2);
        Mix_AllocateChannels(grown);
        _generations.resize(static_cast<std::size_t>(grown), 0);
    }
    Mix_Volume(channel, mixerVolume(volume));
    if (Mix_PlayChannel(channel, _clips[static_cast<std::size_t>(clip)].chunk, loop ? -1 : 0) < 0) {
        engine::Log::warning(std::string("sound cannot play: ") + Mix_GetError());
        return -1;
    }
    if (_paused) Mix_Pause(channel);
    int& generation = _generations[static_cast<std::size_t>(channel)];
    generation = (generation + 1) & ((1 << (30 - kChannelBits)) - 1);
    return (generation << kChannelBits) | channel;
}

void MixerAudioDevice::stop(engine::VoiceId voice) {
    const int channel = channelOf(voice);
    if (channel >= 0) Mix_HaltChannel(channel);
}

bool MixerAudioDevice::isPlaying(engine::VoiceId voice) const {
    const int channel = channelOf(voice);
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void MixerAudioDevice::setVolume(engine::VoiceId voice, float volume) {
    const int channel = channelOf(voice);
    if (channel >= 0) Mix_Volume(channel, mixerVolume(volume));
}

void MixerAudioDevice::setPaused(bool paused) {
    _paused = paused;
    if (!_open) return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void MixerAudioDevice::setMuted(bool muted) {
    _muted = muted;
    if (_open) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

}  // namespace platform
