/*
 * Fixture for tests of the flight game: it builds the world prefab in a scene, finds its course
 * and background, and steps frames with a fixed dt. SetUp puts the recorder in place before the
 * world exists, so sounds made while it is built are recorded too. A test then either spawns a
 * bare plane or calls startRun, which carries it through the entry into controlled flight.
 */
#pragma once
#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Templates.hpp"
#include "game/flight/Background.hpp"
#include "game/flight/EntityManager.hpp"
#include "game/flight/Flimbo.hpp"
#include "game/flight/ObstacleManager.hpp"
#include "game/flight/Player.hpp"
#include "support/Harness.hpp"
#include "support/RecordingAudio.hpp"

namespace test {

// The game's world (scenery, course, ground, cameras) with a plane, stepped at a fixed dt.
class FlightWorld : public ::testing::Test {
protected:
    explicit FlightWorld(float dt = 1.0f / 60.0f) : harness(dt) {}
    void SetUp() override {
        engine::View::setScreen(768, 1024);
        engine::Audio::setDevice(&audio);
        world = engine::Templates::instantiate(*harness.scene, "Prefabs/Game/World");
        ASSERT_NE(world, nullptr);
        course = world->find("ObstacleCourse")->getComponent<game::ObstacleManager>();
        background = world->find("Background")->getComponent<game::Background>();
    }
    void TearDown() override {
        // The scene goes first, while the recorder is still the audio device; the pointer is
        // cleared before the recorder dies with the fixture.
        harness.scene.reset();
        engine::Audio::setDevice(nullptr);
    }
    game::Player* spawnPlayer() {
        game::Player* p = game::EntityManager::instantiatePlayer();
        p->init();
        return p;
    }
    // The plane flown in and its controller switched on, as the ready tap does; the course
    // runs too when asked.
    game::Player* startRun(bool withCourse = false) {
        game::Player* p = spawnPlayer();
        // The entry takes 1.5 s; the extra 0.1 s is six frames at 1/60 s.
        harness.runUntil(engine::Time::time() + 1.6);
        EXPECT_TRUE(p->isReady());
        course->init(p->gameObject());
        course->setActive(withCourse);
        p->setControllerActive(true);
        return p;
    }
    // A tap costs one whole frame, so the world moves on by dt as well.
    void tap() {
        engine::InputFrame f;
        f.pointerPressed = f.pointerHeld = true;
        f.pointerPosition = {600, 600};
        harness.frame(f);
    }

    RecordingAudio audio;
    SceneHarness harness;
    engine::GameObject* world = nullptr;
    game::ObstacleManager* course = nullptr;
    game::Background* background = nullptr;
};

}  // namespace test
