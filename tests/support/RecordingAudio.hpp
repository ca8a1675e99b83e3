/*
 * Keeps a readable log of sound activity on top of a device that runs on game time. Loading
 * remembers the path under the clip's id, and playing looks it up again, so events read like "play
 * <path>", "loop <path>" or "stop".
 */
#pragma once
#include <string>
#include <vector>

#include "engine/audio/GameTimeAudioDevice.hpp"

namespace test {

// A game-time audio device that also records which clip every play started and every stop.
class RecordingAudio : public engine::GameTimeAudioDevice {
public:
    engine::ClipId loadClip(const std::string& path) override {
        const engine::ClipId id = GameTimeAudioDevice::loadClip(path);
        // Ids index the vector: id 4 with two paths stored grows it to five, leaving empty strings
        // in the gap.
        if (id >= 0 && static_cast<std::size_t>(id) >= paths.size())
            paths.resize(static_cast<std::size_t>(id) + 1);
        if (id >= 0) paths[static_cast<std::size_t>(id)] = path;
        return id;
    }
    engine::VoiceId play(engine::ClipId clip, float volume, bool loop) override {
        events.push_back((loop ? "loop " : "play ") + name(clip));
        return GameTimeAudioDevice::play(clip, volume, loop);
    }
    void stop(engine::VoiceId voice) override {
        // Asked before the base class stops the voice; stopping one that is not playing leaves no
        // event.
        if (isPlaying(voice)) events.push_back("stop");
        GameTimeAudioDevice::stop(voice);
    }
    std::string name(engine::ClipId clip) const {
        return clip >= 0 && static_cast<std::size_t>(clip) < paths.size()
                   ? paths[static_cast<std::size_t>(clip)]
                   : std::string("none");
    }
    std::vector<std::string> events;
    std::vector<std::string> paths;
};

}  // namespace test
