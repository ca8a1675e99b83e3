/*
 * Mixes clip voices into SDL_mixer's output through a post-mix callback on the sound thread.
 * loadClip gives a path an index and asks the loader to decode it; decoded samples come back
 * through accept, called from update or, when a caller cannot wait, from ready. play points a free
 * voice at a clip, and mix adds that voice into the output once the clip is published. The voice
 * table is shared by both sides under _voiceMutex, while pause and mute are atomics that mix reads
 * without it.
 */
#include "platform/sdl/MixerAudioDevice.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cmath>

#include "engine/audio/ClipInfo.hpp"
#include "engine/core/Log.hpp"

namespace platform {
namespace {
// With 10 slot bits, slot 3 at generation 2 is 2 << 10 | 3 = 2051. The table therefore cannot grow
// past 1024 voices, or a slot number would run into the generation.
constexpr int kSlotBits = 10;  // a voice id is generation << 10 | slot
constexpr int kMaxVoices = 1 << kSlotBits;
constexpr int kStartVoices = 16;
// Clamps to 0..1 before scaling to the mixer's 128 steps: 0.5 gives 64 and 1.7 gives 128. The
// clamp bounds the product in mix.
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
        // The message is built before the subsystem shuts down, so the shutdown cannot replace the
        // error text.
        auto failure = engine::fail(std::string("no sound device: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return failure;
    }
    Uint16 format = 0;
    Mix_QuerySpec(&_rate, &format, &_deviceChannels);
    // The device may open with another format than the one asked for. mix casts the stream to
    // int16_t and divides by the channel count, so anything else is refused here.
    if (format != AUDIO_S16SYS || _deviceChannels < 1) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return engine::fail("no sound device: it does not take 16-bit sound");
    }
    {
        // The voices must exist before the callback is installed below, since it may run at once.
        std::lock_guard lock(_voiceMutex);
        _voices.assign(kStartVoices, Voice{});
    }
    Mix_SetPostMix(&MixerAudioDevice::mixCallback, this);
    _open = true;
    setMuted(_muted);
    return {};
}

void MixerAudioDevice::close() {
    if (!_open) return;
    // Mix_SetPostMix takes the device lock: the callback is not running when it returns.
    Mix_SetPostMix(nullptr, nullptr);
    {
        std::lock_guard lock(_voiceMutex);
        _voices.clear();
    }
    // Clips go only after the voices that point at them are gone and the loader has stopped.
    _loader.stop();
    _clips.clear();
    _seenDecoded = 0;
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _open = false;
}

void MixerAudioDevice::mixCallback(void* self, uint8_t* stream, int bytes) {
    auto* device = static_cast<MixerAudioDevice*>(self);
    const auto frames = static_cast<std::size_t>(bytes) /
                        (sizeof(int16_t) * static_cast<std::size_t>(device->_deviceChannels));
    device->mix(reinterpret_cast<int16_t*>(stream), frames);
}

// On the sound thread: every active voice added into the output, clipped as the mixer clips.
void MixerAudioDevice::mix(int16_t* out, std::size_t frames) {
    // Returning before any voice advances is what makes a pause resume at the same frame; muting
    // instead runs the loop and skips only the adding.
    if (_paused.load()) return;
    const bool silent = _muted.load();
    const auto channels = static_cast<std::size_t>(_deviceChannels);
    std::lock_guard lock(_voiceMutex);
    for (Voice& v : _voices) {
        if (!v.active) continue;
        const Clip& clip = *v.clip;
        // The acquire pairs with the release in accept: once the flag reads true, the samples and
        // channel count written before it are visible here. Until then the voice stays active at
        // frame 0.
        if (!clip.published.load(std::memory_order_acquire)) continue;  // still decoding
        if (clip.samples.empty()) {
            v.active = false;  // it did not decode after all
            continue;
        }
        const auto step = static_cast<std::size_t>(clip.channels);
        const std::size_t length = clip.samples.size() / step;
        for (std::size_t f = 0; f < frames; ++f) {
            if (v.frame >= length) {
                // The zero length test keeps a looping clip with less than one whole frame from
                // being read past its end.
                if (!v.loop || length == 0) {
                    v.active = false;
                    break;
                }
                v.frame = 0;
            }
            if (!silent) {
                const int16_t* in = &clip.samples[v.frame * step];
                int16_t* o = out + f * channels;
                for (std::size_t c = 0; c < channels; ++c) {
                    // A mono clip has step 1, so the index stays 0 and both speakers get the same
                    // sample. At volume 64 a sample of 1000 adds 500.
                    const int sample = in[std::min(c, step - 1)] * v.volume / MIX_MAX_VOLUME;
                    o[c] = static_cast<int16_t>(std::clamp(o[c] + sample, -32768, 32767));
                }
            }
            ++v.frame;
        }
    }
}

// The id is the clip's index, so asking for a known path again returns the same id. A valid id
// does not mean the sound decodes: that shows later, in ready or update. A missing file is not
// recorded, so each further request looks for it and logs again.
engine::ClipId MixerAudioDevice::loadClip(const std::string& resourcePath) {
    for (std::size_t i = 0; i < _clips.size(); ++i)
        if (_clips[i].path == resourcePath) return static_cast<engine::ClipId>(i);
    if (!_open) return -1;
    auto file = engine::findClipFile(resourcePath);
    if (!file) {
        engine::Log::error("missing sound \"" + resourcePath + "\"");
        return -1;
    }
    const auto id = static_cast<engine::ClipId>(_clips.size());
    _clips.emplace_back().path = resourcePath;
    _loader.request(id, *file);
    return id;
}

const MixerAudioDevice::Clip* MixerAudioDevice::ready(engine::ClipId clip) const {
    if (clip < 0 || clip >= static_cast<engine::ClipId>(_clips.size())) return nullptr;
    Clip& c = _clips[static_cast<std::size_t>(clip)];
    // need supplies the result now for a clip that update has not taken in yet; accept then marks
    // it ready, so this happens once per clip.
    if (!c.ready) accept(c, _loader.need(clip));
    return c.samples.empty() ? nullptr : &c;
}

void MixerAudioDevice::accept(Clip& c, ClipLoader::Decoded decoded) const {
    c.ready = true;
    c.channels = decoded.channels;
    c.samples = std::move(decoded.samples);
    if (c.samples.empty())
        engine::Log::error("sound \"" + c.path + "\" cannot be decoded: " + decoded.error);
    else if (_rate > 0 && c.channels > 0)
        c.length = static_cast<double>(c.samples.size() / static_cast<std::size_t>(c.channels)) / _rate;
    // Must stay last: the sound thread reads the samples without a lock as soon as this is set, so
    // nothing it reads may change afterwards.
    c.published.store(true, std::memory_order_release);
}

void MixerAudioDevice::update(double /*gameTime*/) {
    const unsigned decoded = _loader.decoded();
    // An unchanged count means nothing new was decoded, which spares most calls the walk over the
    // clips.
    if (decoded == _seenDecoded) return;
    _seenDecoded = decoded;
    for (std::size_t i = 0; i < _clips.size(); ++i) {
        ClipLoader::Decoded d;
        if (!_clips[i].ready && _loader.take(static_cast<int>(i), d)) accept(_clips[i], std::move(d));
    }
}

double MixerAudioDevice::clipLength(engine::ClipId clip) const {
    const Clip* c = ready(clip);
    return c ? c->length : 0;
}

// Splits an id back into slot and generation: 2051 gives slot 3, valid only while that slot is
// still at generation 2. A stale id yields -1, so stopping an old voice leaves the slot's new one
// alone.
int MixerAudioDevice::slotOf(engine::VoiceId voice) const {
    if (voice < 0) return -1;
    const int slot = voice & (kMaxVoices - 1);
    if (slot >= static_cast<int>(_voices.size())) return -1;
    const Voice& v = _voices[static_cast<std::size_t>(slot)];
    return v.generation == (voice >> kSlotBits) ? slot : -1;
}

engine::VoiceId MixerAudioDevice::play(engine::ClipId clip, float volume, bool loop) {
    if (!_open || clip < 0 || clip >= static_cast<engine::ClipId>(_clips.size())) return -1;
    // The loading thread is on it, or takes it next: the voice waits for it there, not the
    // frame here.
    const Clip* c = &_clips[static_cast<std::size_t>(clip)];
    // A clip still with the loader gets its voice right away, and mix passes over it until
    // publication. Otherwise ready settles the clip here, and a clip that failed to decode gives
    // -1.
    if (c->ready || !(_loader.decoding(clip) || _loader.hurry(clip))) c = ready(clip);
    if (!c) return -1;
    std::lock_guard lock(_voiceMutex);
    std::size_t slot = 0;
    while (slot < _voices.size() && _voices[slot].active)
        ++slot;
    if (slot == _voices.size()) {
        if (_voices.size() >= static_cast<std::size_t>(kMaxVoices)) return -1;
        // Doubling goes 16, 32, up to 1024, and slot, equal to the old size, is then the first new
        // voice. Growing moves the voices, which is why the lock is held.
        _voices.resize(std::min(static_cast<std::size_t>(kMaxVoices), _voices.size() * 2));
    }
    Voice& v = _voices[slot];
    // Twenty bits of generation above ten of slot keep every id below 1 << 30, so it cannot turn
    // negative and be taken for a failure. The count wraps to 0 after about a million plays of one
    // slot.
    v.generation = (v.generation + 1) & ((1 << (30 - kSlotBits)) - 1);
    v.clip = c;
    v.frame = 0;
    v.volume = mixerVolume(volume);
    v.loop = loop;
    v.active = true;
    return (v.generation << kSlotBits) | static_cast<int>(slot);
}

void MixerAudioDevice::stop(engine::VoiceId voice) {
    std::lock_guard lock(_voiceMutex);
    if (const int slot = slotOf(voice); slot >= 0) _voices[static_cast<std::size_t>(slot)].active = false;
}

bool MixerAudioDevice::isPlaying(engine::VoiceId voice) const {
    // Taken before slotOf, which reads the table without locking.
    std::lock_guard lock(_voiceMutex);
    const int slot = slotOf(voice);
    return slot >= 0 && _voices[static_cast<std::size_t>(slot)].active;
}

void MixerAudioDevice::setVolume(engine::VoiceId voice, float volume) {
    std::lock_guard lock(_voiceMutex);
    if (const int slot = slotOf(voice); slot >= 0)
        _voices[static_cast<std::size_t>(slot)].volume = mixerVolume(volume);
}

void MixerAudioDevice::setPaused(bool paused) {
    _paused = paused;
}

void MixerAudioDevice::setMuted(bool muted) {
    _muted = muted;
}

}  // namespace platform
