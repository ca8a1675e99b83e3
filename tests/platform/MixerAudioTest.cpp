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
#include "engine/core/Log.hpp"
#include "engine/scene/Templates.hpp"
#include "game/audio/AudioIds.hpp"
#include "platform/sdl/MixerAudioDevice.hpp"
#include "support/Process.hpp"

using platform::MixerAudioDevice;

namespace {
// Waits (in real time, as the mixer plays) until the voice ends; false if it never does.
// Updates the mixer as the frames do meanwhile: a clip decoded on the loading thread reaches its
// voice there.
bool waitUntilSilent(MixerAudioDevice& mixer, engine::VoiceId voice, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (mixer.isPlaying(voice)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mixer.update(0);
    }
    return true;
}

// Root mean square of the file read as 16-bit samples in the machine's byte order, all channels
// together: samples 300 and -300 give sqrt(180000 / 2) = 300. An empty or unreadable file gives 0.
double rms(const std::filesystem::path& rawS16) {
    std::ifstream in(rawS16, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    double sum = 0;
    const std::size_t n = bytes.size() / 2;
    for (std::size_t i = 0; i < n; ++i) {
        int16_t s;
        // Copied rather than cast, since a char buffer may not be read through an int16_t pointer.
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
    // Ids must differ even when the channel is reused, or the old id would read as playing again.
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

// Clips decode on a thread of their own; one played or measured before that thread reached it
// is decoded there and then, whole.
TEST_F(MixerAudioTest, AClipWantedBeforeItsTurnIsDecodedThenAndPlays) {
    std::vector<engine::ClipId> clips;
    for (const char* path : game::kAudioPaths)
        clips.push_back(mixer.loadClip(path));
    const char* last = game::kAudioPaths[std::size(game::kAudioPaths) - 1];
    const engine::VoiceId voice = mixer.play(clips.back(), 1.0f, false);
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(mixer.isPlaying(voice));
    const auto header = engine::clipLengthSeconds(*engine::findClipFile(last));
    ASSERT_TRUE(header);
    EXPECT_NEAR(mixer.clipLength(clips.back()), *header, 0.01);
    // The rest arrive meanwhile, each whole.
    for (int frame = 0; frame < 3; ++frame)
        mixer.update(0);
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const auto length = engine::clipLengthSeconds(*engine::findClipFile(game::kAudioPaths[i]));
        EXPECT_NEAR(mixer.clipLength(clips[i]), *length, 0.01) << game::kAudioPaths[i];
    }
    mixer.stop(voice);
}

// The title's music is played the frame after loading starts, while the thread decodes it: the
// voice reads as playing at once, the frame gets the clip whole once it is decoded, and the
// voice plays on from there (it is not taken for an empty clip that ended).
TEST_F(MixerAudioTest, AClipPlayedWhileItDecodesPlaysOnceItIsDecoded) {
    const char* path = game::kAudioPaths[static_cast<int>(game::AudioIds::introMusic)];
    const engine::ClipId clip = mixer.loadClip(path);
    // The thread reads the clip's header and starts decoding it (some tens of milliseconds).
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    const engine::VoiceId voice = mixer.play(clip, 1.0f, false);
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(mixer.isPlaying(voice));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!mixer.allDecoded() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mixer.update(0);
    const auto header = engine::clipLengthSeconds(*engine::findClipFile(path));
    ASSERT_TRUE(header);
    EXPECT_NEAR(mixer.clipLength(clip), *header, 0.01);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // several mixer callbacks
    EXPECT_TRUE(mixer.isPlaying(voice));
    mixer.stop(voice);
    EXPECT_FALSE(mixer.isPlaying(voice));
}

// While the first picture is made the loading thread is held: nothing decodes, a clip played
// meanwhile (the title's music) has a voice at once and goes first once loading starts, and the
// rest follow.
TEST_F(MixerAudioTest, HeldLoadingDecodesNothingUntilItStartsAndAPlayedClipGoesFirst) {
    mixer.holdLoading();
    std::vector<engine::ClipId> clips;
    for (const char* path : game::kAudioPaths)
        clips.push_back(mixer.loadClip(path));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    mixer.update(0);
    EXPECT_FALSE(mixer.allDecoded());
    const engine::VoiceId voice = mixer.play(clips.front(), 1.0f, false);
    EXPECT_GE(voice, 0);
    EXPECT_FALSE(mixer.allDecoded());

    mixer.startLoading();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!mixer.allDecoded() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(mixer.allDecoded());
    mixer.update(0);
    // The clip played while held went first once loading started, and its voice plays it.
    EXPECT_TRUE(mixer.isPlaying(voice));
    for (std::size_t i = 0; i < clips.size(); ++i) {
        const auto length = engine::clipLengthSeconds(*engine::findClipFile(game::kAudioPaths[i]));
        EXPECT_NEAR(mixer.clipLength(clips[i]), *length, 0.01) << game::kAudioPaths[i];
    }
    mixer.stop(voice);
}

TEST_F(MixerAudioTest, AClipThatDoesNotDecodeIsOneErrorAndPlaysNothing) {
    const auto dir = test::makeTempDir("fw-mixer-bad");
    std::filesystem::create_directories(dir + "/Audio");
    std::ofstream(dir + "/Audio/broken.ogg") << "not a sound at all";
    const auto root = engine::Templates::assetRoot();
    engine::Templates::setAssetRoot(dir);
    engine::Log::startCapture();
    const engine::ClipId clip = mixer.loadClip("Audio/broken");
    EXPECT_GE(clip, 0);  // found: whether it decodes is known later
    EXPECT_EQ(mixer.play(clip, 1.0f, false), -1);
    EXPECT_EQ(mixer.clipLength(clip), 0.0);
    const auto lines = engine::Log::stopCapture();
    engine::Templates::setAssetRoot(root);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("sound \"Audio/broken\" cannot be decoded"), std::string::npos) << lines[0];
    std::filesystem::remove_all(dir);
}

TEST_F(MixerAudioTest, ALoopOutlivesItsClipAndAPausedVoiceWaits) {
    const engine::ClipId clip = mixer.loadClip("Audio/gasp2");
    const engine::VoiceId loop = mixer.play(clip, 0.5f, true);
    const engine::VoiceId once = mixer.play(clip, 0.5f, false);
    mixer.setPaused(true);
    // Twice the clip's length, so a one-shot voice that was still running would have ended by now.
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
    // Looped, so that no voice can end and free its channel before all 40 are counted.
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

// A mono clip is kept once and mixed into both output channels alike, for its whole length,
// at the voice's volume.
TEST(MixerAudioOutput, AMonoClipSoundsOnBothChannelsForItsLengthAtItsVolume) {
    const auto dir = test::makeTempDir("fw-mixer-mono");
    const auto play = [&](float volume, const std::string& name) {
        const std::string file = dir + "/" + name;
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        MixerAudioDevice mixer;
        EXPECT_TRUE(mixer.open());
        const auto voice = mixer.play(mixer.loadClip("Audio/blast"), volume, false);
        EXPECT_TRUE(waitUntilSilent(mixer, voice, 20));
        mixer.close();
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    };
    const std::vector<int16_t> loud = play(1.0f, "loud.raw"), half = play(0.5f, "half.raw");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::remove_all(dir);
    const auto sounding = [](const std::vector<int16_t>& s) {
        std::size_t first = s.size(), last = 0;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (s[i] != 0) {
                first = std::min(first, i);
                last = i;
            }
        return std::pair{first, last};
    };
    const auto [first, last] = sounding(loud);
    ASSERT_LT(first, last);
    for (std::size_t i = first & ~std::size_t{1}; i + 1 <= last; i += 2)
        ASSERT_EQ(loud[i], loud[i + 1]) << "frame " << i / 2;
    const auto length = engine::clipLengthSeconds(*engine::findClipFile("Audio/blast"));
    ASSERT_TRUE(length);
    EXPECT_NEAR(static_cast<double>(last - first) / 2 / 44100, *length, 0.02);
    // Half the volume: each sample as the mixer scales it (the two plays start at different
    // points of the output, so they are lined up by their first sound).
    const auto [halfFirst, halfLast] = sounding(half);
    ASSERT_LT(halfFirst, halfLast);
    std::size_t start = first;  // the first sample loud enough to stay above zero at half
    while (start <= last && loud[start] / 2 == 0)
        ++start;
    std::size_t compared = 0;
    for (std::size_t i = start, j = halfFirst; i <= last && j < half.size(); ++i, ++j, ++compared)
        ASSERT_EQ(half[j], loud[i] * 64 / 128) << "sample " << i - start;
    EXPECT_GT(compared, 1000u);
}
