/*
 * Tests how animation clips and animator controllers are read from JSON, how curves turn time into
 * values, and how those values reach scene objects. The scene tests build objects, attach a player
 * or animator, then advance frames of known length and check positions, scales, sprites and
 * captured log lines. The rejection tests stay at the parser and match the error text instead. Log
 * capture is process-wide through static calls, so it has to begin before the load whose message
 * is counted.
 */
#include <gtest/gtest.h>

#include "anim/AnimTestSupport.hpp"
#include "engine/anim/AnimationPlayer.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "support/Harness.hpp"

using engine::AnimationClip;

// Samples one set of keys through the linear, step and smooth modes, including times before the
// first key and after the last, where the value is held at the nearest key rather than
// extrapolated.
TEST(AnimationCurve, SamplesKeyTimesAndBetweenByItsInterpolation) {
    // Keys out of order on purpose: the clip sorts them.
    auto make = [](const char* interpolation) {
        // The interpolation name is spliced between two raw strings, so the modes are compared on
        // identical keys.
        return animtest::clip(std::string(R"({"curves": [{"property": "position.x", "interpolation": ")") +
                              interpolation + R"(", "keys": [[2, 10], [0, 0], [1, 10], [3, -10]]}]})");
    };
    struct Case {
        const char* interpolation;
        float time;
        float expected;
    };
    // Sorted, the keys are (0, 0), (1, 10), (2, 10), (3, -10). Linear at 2.75 is 10 - 20 × 0.75 =
    // -5. Smooth eases with 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 = 0.15625, times 10 gives
    // 1.5625. Step keeps the earlier key until the next time is reached exactly, hence 0 at 0.999
    // but 10 at 1.
    const Case cases[] = {
        {"linear", -1, 0},    {"linear", 0, 0},           {"linear", 0.5f, 5},   {"linear", 1, 10},
        {"linear", 1.5f, 10}, {"linear", 2.5f, 0},        {"linear", 2.75f, -5}, {"linear", 3, -10},
        {"linear", 9, -10},   {"step", 0.5f, 0},          {"step", 0.999f, 0},   {"step", 1, 10},
        {"step", 2.99f, 10},  {"step", 3, -10},           {"smooth", 0, 0},      {"smooth", 0.25f, 1.5625f},
        {"smooth", 0.5f, 5},  {"smooth", 0.75f, 8.4375f}, {"smooth", 1, 10},     {"smooth", 2.5f, 0},
    };
    for (const Case& c : cases) {
        auto clip = make(c.interpolation);
        // Fatal on failure, because the next line dereferences the clip.
        ASSERT_TRUE(clip);
        EXPECT_NEAR(clip->curves()[0].sample(c.time), c.expected, 1e-4)
            << c.interpolation << " at " << c.time;
    }
    EXPECT_FLOAT_EQ(make("linear")->length(), 3);  // no "length": the last key
}

// Plays one clip whose curves hit several objects and property kinds, and checks both what changes
// and what must be left alone.
TEST(AnimationClip, CurvesDriveEachPropertyOfTheirTargetObjects) {
    animtest::CoarseHarness h(0.25f);
    auto* root = h.scene->createObject("scenery");
    auto* hills = h.scene->createObject("hills", root);
    auto* layer = h.scene->createObject("layer1", hills);
    auto* cloud = h.scene->createObject("cloud", root);
    auto* graphic = cloud->addComponent<animtest::SpyGraphic>();
    // Three distinct non-zero values, so a curve on y alone that also overwrote x or z would show
    // up below.
    hills->setLocalPosition({5, 6, 7});
    auto* player = root->addComponent<engine::AnimationPlayer>();
    // Paths are relative to the object holding the player, and the empty path is that object
    // itself. Two curves may share a target: hills gets scale.x and scale.y separately, while the
    // plain scale curve on the root sets x and y together.
    player->addClip(animtest::clip(R"({"name": "All", "length": 1, "curves": [
      {"path": "hills/layer1", "property": "position.x", "keys": [[0, 0], [1, -100]]},
      {"path": "hills", "property": "position.y", "keys": [[0, 0], [1, 40]]},
      {"path": "", "property": "scale", "keys": [[0, 1], [1, 3]]},
      {"path": "hills", "property": "scale.x", "keys": [[0, 1], [1, 2]]},
      {"path": "hills", "property": "scale.y", "keys": [[0, 1], [1, 0]]},
      {"path": "cloud", "property": "rotation", "keys": [[0, 0], [1, 90]]},
      {"path": "cloud", "property": "alpha", "keys": [[0, 1], [1, 0]]},
      {"path": "hills/layer1", "property": "active", "keys": [[0, true], [0.5, false]]},
      {"path": "cloud", "property": "sprite", "keys": [[0, "Sprites/Cloud_0"], [0.5, "Sprites/Cloud_1"]]}
    ]})"));
    player->play("All");
    // One 0.25 s frame is a quarter of the 1 s clip, so the linear values are a quarter of the way
    // along: x is -100 × 0.25 = -25, root scale is 1 + 2 × 0.25 = 1.5, rotation is 90 × 0.25 =
    // 22.5.
    h.frame();
    EXPECT_FLOAT_EQ(layer->localPosition().x, -25);
    EXPECT_FLOAT_EQ(hills->localPosition().y, 10);
    EXPECT_FLOAT_EQ(hills->localPosition().x, 5);  // other components stay
    EXPECT_FLOAT_EQ(hills->localPosition().z, 7);
    EXPECT_FLOAT_EQ(root->localScale().x, 1.5f);
    EXPECT_FLOAT_EQ(root->localScale().y, 1.5f);
    // The uniform scale curve leaves z alone.
    EXPECT_FLOAT_EQ(root->localScale().z, 1);
    EXPECT_FLOAT_EQ(hills->localScale().x, 1.25f);
    EXPECT_FLOAT_EQ(hills->localScale().y, 0.75f);
    EXPECT_FLOAT_EQ(cloud->localRotation(), 22.5f);
    EXPECT_FLOAT_EQ(graphic->alpha(), 0.75f);
    // The step curves for active and sprite do not change before 0.5 s, so both still show their
    // first key.
    EXPECT_TRUE(layer->activeSelf());
    EXPECT_EQ(graphic->sprite, "Sprites/Cloud_0");
    // Brings the clip to 1.0 s, its end, past the step keys at 0.5 s and onto the last linear
    // keys.
    h.frames(3);
    EXPECT_FALSE(layer->activeSelf());
    EXPECT_EQ(graphic->sprite, "Sprites/Cloud_1");
    EXPECT_FLOAT_EQ(graphic->alpha(), 0);
    // Step tracks write when their key changes, not every frame.
    EXPECT_EQ(graphic->spriteSets, 2);
    // Another second after the end of this non-looping clip must add no sprite write.
    h.frames(4);
    EXPECT_EQ(graphic->spriteSets, 2);
}

// Bad clips yield a failed result, not a partly filled clip, and the message must hold both the
// cause and the name passed to parse.
TEST(AnimationClip, RejectsMalformedDataWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // Most cases break a single rule in otherwise small data. The event at 2 s fails against an
    // explicit length of 1, and the looping clip fails because it gives no length and has no curve
    // key to derive one from. A misspelt key is an error too, rather than being ignored.
    const Case cases[] = {
        {R"({"curves": [{"property": "colour", "keys": [[0, 1]]}]})", "unknown property \"colour\""},
        {R"({"curves": [{"property": "alpha", "interpolation": "cubic", "keys": [[0, 1]]}]})",
         "interpolation"},
        {R"({"curves": [{"property": "sprite", "interpolation": "linear", "keys": [[0, "a"]]}]})",
         "only step"},
        {R"({"curves": [{"property": "alpha", "keys": []}]})", "no keys"},
        {R"({"curves": [{"property": "alpha", "keys": [[0, "half"]]}]})", "not a number"},
        {R"({"curves": [{"property": "alpha", "keys": [[-1, 0]]}]})", "at least 0"},
        {R"({"length": 1, "events": [{"time": 2, "function": "onEnd"}]})", "after the end"},
        {R"({"events": [{"time": 0}]})", "no \"function\""},
        {R"({"loop": true, "events": [{"time": 0, "function": "onBegin"}]})", "length above 0"},
        {R"({"lenght": 1})", "unknown key \"lenght\""},
        {R"([1, 2])", "not a JSON object"},
    };
    for (const Case& c : cases) {
        const auto parsed = AnimationClip::parse(nlohmann::json::parse(c.json), "Animations/Bad");
        EXPECT_FALSE(parsed) << c.json;
        const std::string& error = parsed.error();
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find("Animations/Bad"), std::string::npos) << error;
    }
}

// Loading the same path twice must give the same clip object, and the name is the last part of the
// path.
TEST(AnimationClip, LoadsOncePerPathAndNamesItselfAfterThePath) {
    const auto loaded = AnimationClip::load("Animations/Examples/Bob");
    ASSERT_TRUE(loaded) << loaded.error();
    // Refers into the result above, which therefore has to stay alive for the rest of the test.
    const auto& a = *loaded;
    EXPECT_EQ(AnimationClip::load("Animations/Examples/Bob"), a);
    EXPECT_EQ(a->name(), "Bob");
    EXPECT_TRUE(a->loop());
    EXPECT_FLOAT_EQ(a->length(), 1);
}

// A missing clip or controller is reported but not fatal: the object is still created, and later
// frames neither move it nor log again.
TEST(AnimationClip, APathThatDoesNotExistLogsOneLineAndDoesNothing) {
    struct Case {
        const char* components;
    };
    const Case cases[] = {
        {R"([{"type": "AnimationPlayer", "clips": ["Animations/NoSuchClip"]}])"},
        {R"([{"type": "Animator", "controller": "Animations/NoSuchController"}])"},
    };
    for (const Case& c : cases) {
        test::SceneHarness h;
        // Capture starts before instantiation so that a message logged while the components are
        // being set up is counted as well.
        engine::Log::startCapture();
        auto* o = engine::Templates::instantiateData(
            *h.scene,
            nlohmann::json::parse(std::string(R"({"name": "still", "position": [1, 2], "components": )") +
                                  c.components + "}"),
            nullptr, "test");
        ASSERT_TRUE(o) << c.components;
        // Ten frames would expose a load that is retried, and logged, on every step.
        h.frames(10);
        const auto lines = engine::Log::stopCapture();
        ASSERT_EQ(lines.size(), 1u) << c.components;
        EXPECT_NE(lines[0].find("Animations/NoSuch"), std::string::npos) << lines[0];
        // The template gives two position numbers, and z comes out as 0.
        EXPECT_EQ(o->localPosition(), (engine::Vec3{1, 2, 0}));
    }

    // A state whose clip is missing is kept, without a clip; its machine still works.
    engine::Log::startCapture();
    // Gone is listed first and no default is named, so it is the state the animator starts in, and
    // the trigger has to leave a state that has no clip.
    auto controller = animtest::controller(R"({"states": [{"name": "Gone", "clip": "Animations/NoSuchClip"},
      {"name": "Here"}], "transitions": [{"from": "Gone", "trigger": "Go", "to": "Here"}]})");
    const auto lines = engine::Log::stopCapture();
    ASSERT_TRUE(controller);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Animations/NoSuchClip"), std::string::npos) << lines[0];
    test::SceneHarness h;
    auto* animator = h.scene->createObject("o")->addComponent<engine::Animator>();
    animator->setController(controller);
    animator->setTrigger("Go");
    h.frame();
    EXPECT_EQ(animator->currentState(), "Here");
}

// Checks that a controller is refused when its states or transitions do not fit together, or when
// an inline clip in it is invalid.
TEST(AnimatorController, RejectsMachinesThatNameStatesItDoesNotHave) {
    struct Case {
        const char* json;
        const char* reason;
    };
    // A transition's two ends are reported differently: an unknown source says "unknown state", an
    // unknown target "no known state". A clip may be given as a path or as an inline object, so
    // the number 3 is neither. An empty trigger string is refused, whereas leaving the trigger out
    // is legal and means an exit-time transition.
    const Case cases[] = {
        {R"({"states": []})", "no \"states\""},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "twice"},
        {R"({"defaultState": "B", "states": [{"name": "A"}]})", "default state"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "B", "to": "A"}]})", "unknown state"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "trigger": "T", "to": "C"}]})",
         "no known state"},
        {R"({"states": [{"name": "A", "clip": {"loop": true}}]})", "length above 0"},
        {R"({"states": [{"name": "A", "clip": 3}]})", "neither a path nor a clip"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "trigger": "", "to": "A"}]})",
         "not a name"},
    };
    for (const Case& c : cases) {
        const auto parsed =
            engine::AnimatorController::parse(nlohmann::json::parse(c.json), "Animations/Bad");
        EXPECT_FALSE(parsed) << c.json;
        EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << parsed.error();
        // An inline clip's failure too is told as the controller's.
        EXPECT_EQ(parsed.error().rfind("controller \"Animations/Bad\": ", 0), 0u) << parsed.error();
    }
}
