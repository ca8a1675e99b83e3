/*
 * Gives animation tests spies that record what playback does, a scene harness for large time
 * steps, and helpers that turn JSON text into clips and controllers. registerSpies() has to run
 * before EventSpy can be looked up by its registered name; the spies' records are then read after
 * the scene was stepped.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/AnimationClip.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/Graphic.hpp"
#include "engine/scene/ComponentRegistry.hpp"
#include "support/Harness.hpp"

namespace animtest {

// Records the animation events it receives, with the game time of each.
struct EventSpy : engine::Component {
    std::vector<std::pair<std::string, double>> calls;
    std::function<void(std::string_view)> onCall;  // lets a test act inside a handler

    void onMark() { record("onMark"); }
    void onEnd() { record("onEnd"); }
    void onBegin() { record("onBegin"); }
    int count(std::string_view name) const {
        int n = 0;
        for (const auto& c : calls)
            n += c.first == name;
        return n;
    }
    std::vector<double> timesOf(std::string_view name) const {
        std::vector<double> t;
        for (const auto& c : calls)
            if (c.first == name) t.push_back(c.second);
        return t;
    }
    static void reflect(engine::Reflect<EventSpy>& r) {
        r.method("onMark", &EventSpy::onMark)
            .method("onEnd", &EventSpy::onEnd)
            .method("onBegin", &EventSpy::onBegin);
    }

private:
    // The call is stored before onCall runs, so count() inside a handler includes the event being
    // handled.
    void record(const char* name) {
        calls.emplace_back(name, engine::Time::time());
        if (onCall) onCall(name);
    }
};

// A graphic that counts sprite changes.
struct SpyGraphic : engine::Graphic {
    int spriteSets = 0;
    // Setting the same sprite again counts too.
    void setSprite(const std::string& resourcePath) override {
        ++spriteSets;
        Graphic::setSprite(resourcePath);
    }
};

// A scene stepped at frames coarser than the engine's stall clamp, so cases land on key times in few frames.
class CoarseHarness : public test::SceneHarness {
public:
    // Raises the clamp only when needed: from 0.1, a dt of 0.5 raises it to 0.5 and a dt of 0.02
    // leaves it. The old value is saved first for the destructor to restore; a copy's destructor
    // would restore it too early.
    explicit CoarseHarness(float dt) : SceneHarness(dt), _savedMax(engine::Time::maxDeltaTime()) {
        engine::Time::setMaxDeltaTime(std::max(dt, _savedMax));
    }
    ~CoarseHarness() { engine::Time::setMaxDeltaTime(_savedMax); }
    CoarseHarness(const CoarseHarness&) = delete;
    CoarseHarness& operator=(const CoarseHarness&) = delete;

private:
    float _savedMax;
};

// May be called repeatedly, as a type already registered is not added again.
inline void registerSpies() {
    if (!engine::ComponentRegistry::has("test.EventSpy"))
        engine::ComponentRegistry::add<EventSpy>("test.EventSpy");
}

// A clip the parser rejects fails the test without stopping it and gives null, so check before
// use. Malformed JSON text throws from nlohmann::json::parse instead.
inline std::shared_ptr<const engine::AnimationClip> clip(std::string_view json,
                                                         std::string_view name = "test") {
    const auto c = engine::AnimationClip::parse(nlohmann::json::parse(json), name);
    EXPECT_TRUE(c) << c.error();
    return c.valueOr(nullptr);
}

inline std::shared_ptr<const engine::AnimatorController> controller(std::string_view json) {
    const auto c = engine::AnimatorController::parse(nlohmann::json::parse(json), "test");
    EXPECT_TRUE(c) << c.error();
    return c.valueOr(nullptr);
}

}  // namespace animtest
