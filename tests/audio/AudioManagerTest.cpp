#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/GameTimeAudioDevice.hpp"
#include "game/audio/AudioManager.hpp"
#include "support/AllocationCounter.hpp"
#include "support/Harness.hpp"

using game::AudioIds;
using game::AudioManager;

namespace {
// A fresh scene with its own game-time device, so pools and voices start empty.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Audio::setDevice(&device); }
    // The scene goes while the device is still set, so sources torn down with it still have a
    // device to turn to.
    void TearDown() override {
        harness.scene.reset();
        engine::Audio::setDevice(nullptr);
    }
    engine::GameTimeAudioDevice device;
    test::SceneHarness harness;
    // Sources are children of the manager's object, so an unchanged count shows that a play reused
    // one.
    std::size_t childCount() {
        return AudioManager::instance()->gameObject()->children().size();
    }
};
}  // namespace

TEST_F(AudioManagerTest, LoadsEveryClipOfTheTableOnFirstUse) {
    AudioManager* m = AudioManager::instance();
    EXPECT_EQ(m->gameObject()->name(), "AudioManager");
    EXPECT_FALSE(m->isMuted());
    for (int i = 0; i < game::kAudioIdCount; ++i)
        EXPECT_GE(device.loadClip(game::kAudioPaths[i]), 0) << game::kAudioPaths[i] << " does not resolve";
}

TEST_F(AudioManagerTest, PoolCases) {
    AudioManager* m = AudioManager::instance();
    // Two plays of one sound in one frame use two sources.
    m->play(AudioIds::engineRev);
    m->play(AudioIds::engineRev, 0.5f);
    ASSERT_EQ(m->newSources().size(), 2u);
    EXPECT_NE(m->newSources()[0], m->newSources()[1]);
    EXPECT_FLOAT_EQ(m->newSources()[1]->volume, 0.5f);  // table volume 1.0 × 0.5
    EXPECT_EQ(childCount(), 2u);
    harness.frame();  // first pass: seen playing
    EXPECT_TRUE(m->newSources().empty());
    EXPECT_EQ(m->sources().size(), 2u);
    // Recycled no earlier than the second pass after they end.
    const double length = device.clipLength(device.loadClip("Audio/enginerev2"));
    // The 0.1 s beyond the clip's length leaves frames for the second pass that recycling waits
    // for.
    harness.runUntil(length + 0.1);
    EXPECT_TRUE(m->sources().empty());
    ASSERT_EQ(m->cache().size(), 2u);
    // A cached source has been reset to no loop and no clip (-1), so its next user inherits
    // neither.
    EXPECT_FALSE(m->cache()[0]->loop);
    EXPECT_EQ(m->cache()[0]->clip(), -1);
    // Reuse instead of a new "audioSource".
    m->play(AudioIds::planeCrash);
    EXPECT_EQ(childCount(), 2u);
    EXPECT_EQ(m->poolSize(), 2u);
}

// The sources made ahead serve the first sounds without a new object (or an allocation); they
// show in the scene only once in use, as a source made then would. Past them the pool grows.
TEST_F(AudioManagerTest, TheFirstSoundsTakeSourcesMadeAhead) {
    AudioManager* m = AudioManager::instance();
    EXPECT_EQ(childCount(), 0u);
    const std::size_t objects = harness.scene->objectCount();
    for (std::size_t i = 0; i < AudioManager::kPrebuiltSources; ++i) {
        test::AllocationCounter::start();
        m->play(AudioIds::engineRev);
        const std::size_t n = test::AllocationCounter::stop();
        if (test::AllocationCounter::available()) {
            EXPECT_EQ(n, 0u) << "sound " << i;
        }
    }
    EXPECT_EQ(childCount(), AudioManager::kPrebuiltSources);
    EXPECT_EQ(m->poolSize(), AudioManager::kPrebuiltSources);
    EXPECT_EQ(harness.scene->objectCount(), objects + AudioManager::kPrebuiltSources);
    m->play(AudioIds::engineRev);
    EXPECT_EQ(m->poolSize(), AudioManager::kPrebuiltSources + 1);
    harness.frame();
    EXPECT_EQ(m->sources().size(), AudioManager::kPrebuiltSources + 1);  // all of them playing
    EXPECT_EQ(harness.scene->parkedCount(), 0u);
}

TEST_F(AudioManagerTest, ALoopStopsAndItsSourceIsHandedOutNext) {
    AudioManager* m = AudioManager::instance();
    auto loop = m->playLooped(AudioIds::engineLoop);
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->loop);
    harness.frames(3);
    EXPECT_TRUE(loop->isPlaying());
    m->stopLooped(loop);
    EXPECT_FALSE(loop->isPlaying());
    EXPECT_TRUE(m->loopedSources().empty());
    EXPECT_EQ(m->cache().back(), loop.get());
    m->stopLooped(loop);  // a repeated stop does not cache it twice
    EXPECT_EQ(m->cache().size(), 1u);
    m->play(AudioIds::engineRev);
    EXPECT_EQ(m->newSources().back(), loop.get());
}

TEST_F(AudioManagerTest, MuteStopsOneShotsButNotLoopsAndUnmuteStartsNothing) {
    AudioManager* m = AudioManager::instance();
    auto loop = m->playLooped(AudioIds::engineLoop);
    m->play(AudioIds::introMusic);
    harness.frame();
    // Played after the frame, so this one is still in newSources() while introMusic is already in
    // sources(): the mute has to empty both lists.
    m->play(AudioIds::engineRev);
    m->toggleMute();
    EXPECT_TRUE(m->sources().empty());
    EXPECT_TRUE(m->newSources().empty());
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_FALSE(m->playLooped(AudioIds::engineLoop));
    m->play(AudioIds::engineRev);
    EXPECT_TRUE(m->newSources().empty());
    m->stopLooped(loop);  // ignored while muted
    EXPECT_TRUE(loop->isPlaying());
    m->toggleMute();
    // The loop is the one voice left: neither the stopped sounds nor the rev asked for while muted
    // come back.
    EXPECT_EQ(device.voicesPlaying(), 1u);
}

TEST_F(AudioManagerTest, DestroyingThePlayerMakesTheNextInstanceFresh) {
    AudioManager* first = AudioManager::instance();
    first->play(AudioIds::engineRev);
    harness.scene->destroy(first->gameObject());
    harness.frame();
    AudioManager* second = AudioManager::instance();
    EXPECT_NE(second->gameObject(), nullptr);
    // The rev played on the first manager would show here if the pool outlived its object.
    EXPECT_TRUE(second->newSources().empty());
    EXPECT_FALSE(second->isMuted());
}
