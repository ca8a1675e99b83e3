#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/audio/ClipInfo.hpp"
#include "game/audio/AudioIds.hpp"
#include "platform/sdl/MixerAudioDevice.hpp"
#include "support/Process.hpp"

using platform::MixerAudioDevice;

namespace {
// Waits (in real time, as the mixer plays) until the voice ends; false if it never does.
bool waitUntilSilent(const MixerAudioDevice& mixer, engine::VoiceId voice, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (mixer.isPlaying(voice)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

double rms(const std::filesystem::path& rawS16) {
    std::ifstream in(rawS16, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double sum = 0;
    const std::size_t n = bytes.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        int16_t s;
        std::memcpy(&s, bytes.data() + 2 * i, 2);
        sum += static_cast<double>(s) * s;
    }
    return n ? std::sqrt(sum / static_cast<double>(n)) : 0;
}
}  // namespace

class MixerAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const auto opened = mixer.open();
        ASSERT_TRUE(opened) << opened.error();
    }
    MixerAudioDevice mixer;
};

TEST_F(MixerAudioTest, AClipPlaysForItsLengthAndThenReadsAsEnded) {
    const engine::ClipId clip = mixer.loadClip("Audio/gasp2");
    ASSERT_GE(clip, 0);
    EXPECT_EQ(mixer.loadClip("Audio/gasp2"), clip);  // decoded once
    const auto header = engine::clipLengthSeconds(*engine::findClipFile("Audio/gasp2"));
    ASSERT_TRUE(header);
    EXPECT_NEAR(mixer.clipLength(clip), *header, 0.01);

    const engine::VoiceId voice = mixer.play(clip, 1.0f, false);
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(mixer.isPlaying(voice));
    EXPECT_TRUE(waitUntilSilent(mixer, voice, *header + 10));

    // Its channel plays the next voice; the old one stays ended.
    const engine::VoiceId next = mixer.play(clip, 1.0f, false);
    EXPECT_NE(next, voice);
    EXPECT_TRUE(mixer.isPlaying(next));
    EXPECT_FALSE(mixer.isPlaying(voice));
    mixer.stop(next);
    EXPECT_FALSE(mixer.isPlaying(next));
}

TEST_F(MixerAudioTest, EveryClipOfTheSoundTableDecodesWhole) {
    for (const char* path : game::kAudioPaths) {
        const engine::ClipId clip = mixer.loadClip(path);
        ASSERT_GE(clip, 0) << path;
        const auto header = engine::clipLengthSeconds(*engine::findClipFile(path));
        ASSERT_TRUE(header) << path;
        EXPECT_NEAR(mixer.clipLength(clip), *header, 0.01) << path;
    }
}

TEST_F(MixerAudioTest, ALoopOutlivesItsClipAndAPausedVoiceWaits) {
    const engine::ClipId clip = mixer.loadClip("Audio/gasp2");
    const engine::VoiceId loop = mixer.play(clip, 0.5f, true);
    const engine::VoiceId once = mixer.play(clip, 0.5f, false);
    mixer.setPaused(true);
    std::this_thread::sleep_for(std::chrono::duration<double>(mixer.clipLength(clip) * 2));
    EXPECT_TRUE(mixer.isPlaying(once)) << "a paused voice does not run down";
    mixer.setPaused(false);
    EXPECT_TRUE(waitUntilSilent(mixer, once, 10));
    EXPECT_TRUE(mixer.isPlaying(loop));
    mixer.stop(loop);
    EXPECT_FALSE(mixer.isPlaying(loop));
}

TEST_F(MixerAudioTest, MoreVoicesThanChannelsGrowTheMixer) {
    const engine::ClipId clip = mixer.loadClip("Audio/blast");
    std::vector<engine::VoiceId> voices;
    for (int i = 0; i < 40; ++i)
        voices.push_back(mixer.play(clip, 0.1f, true));
    for (auto v : voices)
        EXPECT_TRUE(mixer.isPlaying(v));
    EXPECT_GE(mixer.channelCount(), 40);
    for (auto v : voices)
        mixer.stop(v);
}

TEST_F(MixerAudioTest, AMissingClipIsNoClipAndPlaysNothing) {
    EXPECT_EQ(mixer.loadClip("Audio/no-such-sound"), -1);
    EXPECT_EQ(mixer.play(-1, 1, false), -1);
    EXPECT_FALSE(mixer.isPlaying(-1));
}

// The disk driver writes what the mixer outputs: sound while playing, silence while muted.
TEST(MixerAudioOutput, MutingSilencesTheMixerOutput) {
    const auto dir = test::makeTempDir("fw-mixer");
    const auto play = [&](bool muted, const std::string& name) {
        const std::string file = dir + "/" + name;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        MixerAudioDevice mixer;
        const auto opened = mixer.open();
        EXPECT_TRUE(opened) << opened.error();
        mixer.setMuted(muted);
        EXPECT_EQ(mixer.muted(), muted);
        const auto voice = mixer.play(mixer.loadClip("Audio/blast"), 1.0f, false);
        EXPECT_TRUE(waitUntilSilent(mixer, voice, 20));
        mixer.close();
        return rms(file);
    };
    EXPECT_GT(play(false, "loud.raw"), 300.0);
    EXPECT_EQ(play(true, "muted.raw"), 0.0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::remove_all(dir);
}
