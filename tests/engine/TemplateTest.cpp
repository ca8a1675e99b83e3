/*
 * Builds scene objects from JSON templates, copies live ones, and checks the errors, the sprite
 * lists and the reading ahead of files. Door is a component with reflected fields of several
 * kinds, registered by the fixture, and kHouse is the template that uses it, passed as data or
 * written to files. Tests that work on files point the shared asset root at a temporary folder and
 * put the old root back, since the tests of the shipped templates read through the same root.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "engine/core/Log.hpp"
#include "engine/scene/ComponentRegistry.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "support/Harness.hpp"

using engine::GameObject;
using engine::Json;
using engine::Ref;
using engine::Templates;

namespace {
struct Door : engine::Component {
    Ref<GameObject> handle;
    Ref<Door> partner;
    std::vector<Ref<GameObject>> hinges;
    float width = 0;
    std::string label;
    // Noted during awake itself, because afterwards a reference bound too late would look the same
    // as one bound in time.
    bool awokeWithRefs = false;
    int knocks = 0;
    void awake() override { awokeWithRefs = static_cast<bool>(handle); }
    void knock() { ++knocks; }
    // The names given here are the keys a template may use and the name invoke accepts. Fields
    // left out, such as knocks, cannot be set from JSON: an unlisted key is an unknown field and
    // fails the build.
    static void reflect(engine::Reflect<Door>& r) {
        r.field("handle", &Door::handle).field("partner", &Door::partner).field("hinges", &Door::hinges);
        r.field("width", &Door::width).field("label", &Door::label);
        r.method("knock", &Door::knock);
    }
};

// The fixture is constructed anew for each test while the registry is shared, so the type is added
// only if it is not there yet.
struct RegisterDoor {
    RegisterDoor() {
        if (!engine::ComponentRegistry::has("TestDoor")) engine::ComponentRegistry::add<Door>("TestDoor");
    }
};

// A reference starts with "@" followed by a path of names from the template's root; in the root's
// hinges a bare "@" is the root itself. The field's type decides what is bound: "@back" in partner
// yields the Door on that child, not the child object.
const Json kHouse = Json::parse(R"({
  "name": "House",
  "components": [{"type": "TestDoor", "handle": "@frame/handle", "partner": "@back", "hinges": ["@frame", "@"],
                  "width": 1.5, "label": "front"}],
  "children": [
    {"name": "frame", "position": [10, 0], "children": [{"name": "handle", "active": false}]},
    {"name": "back", "components": [{"type": "TestDoor", "handle": "@", "label": "back"}]}
  ]
})");
}  // namespace

// Members are constructed in the order declared, so the type is registered before the scene
// exists.
class TemplateTest : public ::testing::Test {
protected:
    RegisterDoor reg;
    test::SceneHarness h;
};

TEST_F(TemplateTest, ReferencesPointIntoTheCopyAndAreBoundBeforeAwake) {
    GameObject* a = Templates::instantiateData(*h.scene, kHouse, nullptr, "house");
    // A second copy of the same data shows that references are resolved inside each copy; a search
    // by name through the whole scene could bind both doors to the same handle.
    GameObject* b = Templates::instantiateData(*h.scene, kHouse, nullptr, "house");
    ASSERT_TRUE(a && b);
    auto* doorA = a->getComponent<Door>();
    auto* doorB = b->getComponent<Door>();
    EXPECT_EQ(doorA->handle.get(), a->find("frame/handle"));
    EXPECT_EQ(doorB->handle.get(), b->find("frame/handle"));
    EXPECT_EQ(doorA->partner.get(), a->find("back")->getComponent<Door>());
    ASSERT_EQ(doorA->hinges.size(), 2u);
    EXPECT_EQ(doorA->hinges[1].get(), a);
    EXPECT_TRUE(doorA->awokeWithRefs);
    EXPECT_FLOAT_EQ(doorA->width, 1.5f);
    EXPECT_FALSE(a->find("frame/handle")->activeSelf());
    EXPECT_EQ(a->find("frame")->localPosition().x, 10);
}

TEST_F(TemplateTest, ACopyOfALiveObjectIsIndependent) {
    GameObject* original = Templates::instantiateData(*h.scene, kHouse, nullptr, "house");
    // These changes touch only the live object, so a copy made from the template's data would show
    // "front" and 10 instead of "changed" and 42.
    original->getComponent<Door>()->label = "changed";
    original->find("frame")->setLocalPosition({42, 0, 0});
    GameObject* copy = Templates::copy(*original);
    ASSERT_NE(copy, nullptr);
    auto* door = copy->getComponent<Door>();
    EXPECT_EQ(door->label, "changed");
    EXPECT_EQ(door->handle.get(), copy->find("frame/handle"));
    EXPECT_EQ(door->partner.get(), copy->find("back")->getComponent<Door>());
    EXPECT_EQ(copy->find("frame")->localPosition().x, 42);
    original->find("frame")->setLocalPosition({0, 0, 0});
    // With the original gone, the copy's handle would read empty if it still pointed into the
    // original's tree.
    h.scene->destroy(original);
    h.frame();
    EXPECT_EQ(copy->find("frame")->localPosition().x, 42);
    EXPECT_TRUE(door->handle);
}

TEST_F(TemplateTest, MethodsAreCallableByName) {
    GameObject* a = Templates::instantiateData(*h.scene, kHouse, nullptr, "house");
    auto* door = a->getComponent<Door>();
    EXPECT_TRUE(engine::ComponentRegistry::invoke(*door, "knock"));
    EXPECT_FALSE(engine::ComponentRegistry::invoke(*door, "ring"));
    // Still one: the unknown name "ring" returned false and called nothing.
    EXPECT_EQ(door->knocks, 1);
}

TEST_F(TemplateTest, BrokenTemplatesFailWithThePathAndLeaveNothingBehind) {
    // Each template breaks one thing, and expect is a part of the message, which also has to name
    // the template's path.
    struct Case {
        const char* json;
        const char* expect;
    } cases[] = {
        {R"({"components": [{"type": "TestDoor", "handle": "@nowhere"}]})", "broken reference \"@nowhere\""},
        {R"({"components": [{"type": "NoSuchThing"}]})", "unknown component type \"NoSuchThing\""},
        {R"({"components": [{"type": "TestDoor", "colour": 3}]})", "unknown field TestDoor.colour"},
        {R"({"components": [{"type": "TestDoor", "width": "wide"}]})", "bad value for TestDoor.width"},
        {R"({"children": [{"template": "Prefabs/Missing/Thing"}]})", "missing template \"Prefabs/Missing/Thing\""},
        {R"({"layer": "NoLayer"})", "bad value for \"layer\""},
    };
    for (const auto& c : cases) {
        const auto before = h.scene->objectCount();
        engine::Log::startCapture();
        const auto built =
            Templates::tryInstantiateData(*h.scene, Json::parse(c.json), nullptr, "Prefabs/Test");
        const auto log = engine::Log::stopCapture();
        EXPECT_FALSE(built) << c.json;
        const std::string& error = built.error();
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
        // The failure is logged as well as given back, in the same words.
        EXPECT_EQ(log, std::vector<std::string>{"Template error: " + error}) << c.json;
        EXPECT_NE(error.find("Prefabs/Test"), std::string::npos) << error;
        // Compared without stepping a frame, so a failed build may not leave even objects that are
        // merely waiting to be freed in the count.
        EXPECT_EQ(h.scene->objectCount(), before) << c.json;
    }
}

TEST_F(TemplateTest, NestedTemplatesLoadByPathAndTakeOverrides) {
    const auto dir = std::filesystem::temp_directory_path() / "fw-template-test";
    std::filesystem::create_directories(dir / "Prefabs");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything reads it.
    std::ofstream(dir / "Prefabs/House.json") << kHouse.dump();
    std::ofstream(dir / "Prefabs/Street.json") << R"({"name": "Street", "children": [
        {"template": "Prefabs/House", "name": "left", "position": [-100, 0], "set": {"back:TestDoor.label": "rear"}},
        {"template": "Prefabs/House", "name": "right"}]})";
    const auto saved = Templates::assetRoot();
    Templates::setAssetRoot(dir);
    GameObject* street = Templates::instantiate(*h.scene, "Prefabs/Street");
    // Restored before the first assertion, since a failed ASSERT returns from the test and would
    // leave later tests reading from the temporary folder.
    Templates::setAssetRoot(saved);
    ASSERT_NE(street, nullptr);
    GameObject* left = street->find("left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->localPosition().x, -100);
    // The override key names the object's path, the component type and the field:
    // "back:TestDoor.label". It applies to the left house alone, so the right one keeps the label
    // from the file.
    EXPECT_EQ(left->find("back")->getComponent<Door>()->label, "rear");
    EXPECT_EQ(street->find("right/back")->getComponent<Door>()->label, "back");
    EXPECT_EQ(left->getComponent<Door>()->handle.get(), left->find("frame/handle"));
    std::filesystem::remove_all(dir);
}

// The art a template draws, named ahead of its build: its own sprites, those set on templates
// it builds and theirs, each once and in the order they appear.
TEST_F(TemplateTest, SpritesInATemplateIncludeNestedAndSetOnes) {
    EXPECT_EQ(Templates::spritesIn("Prefabs/UI/AlmostThereOverlay"),
              (std::vector<std::string>{"Sprites/UI/Screens/Splash", "Sprites/UI/Logo",
                                        "Sprites/UI/Panels/LegalBar"}));
    const auto title = Templates::spritesIn("Prefabs/UI/TitleMenu");
    for (const char* s : {"Sprites/UI/Buttons/Play", "Sprites/UI/Buttons/Shop", "Sprites/UI/Logo"})
        EXPECT_NE(std::find(title.begin(), title.end(), s), title.end()) << s;
    // A set drops duplicates, so equal sizes mean that no sprite is listed twice.
    EXPECT_EQ(std::set<std::string>(title.begin(), title.end()).size(), title.size());
    EXPECT_TRUE(Templates::spritesIn("Prefabs/NoSuchTemplate").empty());
}

// Every template the game ships must build: a missing file or a broken reference fails here.
TEST_F(TemplateTest, EveryShippedTemplateBuilds) {
    const auto prefabs = Templates::assetRoot() / "Prefabs";
    if (!std::filesystem::exists(prefabs)) GTEST_SKIP() << "no templates yet";
    int built = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(prefabs)) {
        if (entry.path().extension() != ".json") continue;
        // Turns a file into the name a template is asked for by, for example
        // Prefabs/UI/TitleMenu.json under the root into "Prefabs/UI/TitleMenu"; generic_string
        // keeps forward slashes on any platform.
        auto rel = std::filesystem::relative(entry.path(), Templates::assetRoot()).replace_extension("");
        const auto o = Templates::tryInstantiate(*h.scene, rel.generic_string());
        // The message after the check is evaluated only if it fails, so error() is not called on a
        // successful result.
        EXPECT_TRUE(o) << o.error();
        if (o) h.scene->destroy(*o);
        // Counts each JSON file tried, whether or not it built, so the last check fails only when
        // the folder holds none.
        ++built;
    }
    h.frame();
    EXPECT_GT(built, 0);
}

// Read ahead, a template builds as one read when asked; a broken file still fails with its own
// message, and a file changed after the cache was cleared is read as it is now.
TEST_F(TemplateTest, TemplatesReadAheadBuildAsTheFilesSay) {
    const auto dir = std::filesystem::temp_directory_path() / "fw-template-preload";
    // Clears what an interrupted earlier run may have left, which would otherwise be read ahead
    // too.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Prefabs/Sub");
    std::ofstream(dir / "Prefabs/House.json") << kHouse.dump();
    std::ofstream(dir / "Prefabs/Sub/Street.json")
        << R"({"name": "Street", "children": [{"template": "Prefabs/House", "name": "left"}]})";
    std::ofstream(dir / "Prefabs/Broken.json") << "{ not json";
    const auto saved = Templates::assetRoot();
    Templates::setAssetRoot(dir);
    // Comes after the files are written and the root is set, because it reads what lies under the
    // root at that time.
    Templates::preloadAll();
    // Asked at once, while the thread may still be reading, and again once it must be done.
    for (int round = 0; round < 2; ++round) {
        auto street = Templates::tryInstantiate(*h.scene, "Prefabs/Sub/Street");
        ASSERT_TRUE(street) << street.error();
        EXPECT_EQ((*street)->find("left/back")->getComponent<Door>()->label, "back");
        auto broken = Templates::tryInstantiate(*h.scene, "Prefabs/Broken");
        ASSERT_FALSE(broken);
        EXPECT_NE(broken.error().find("not a JSON object"), std::string::npos) << broken.error();
        // The cache is emptied before reading ahead again, so the second round starts from files
        // read anew, and the pause gives the thread time to finish.
        Templates::clearCache();
        Templates::preloadAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ofstream(dir / "Prefabs/Sub/Street.json") << R"({"name": "Road"})";
    // Cleared after the file is rewritten, so the "Street" read earlier cannot answer the next
    // request.
    Templates::clearCache();
    auto road = Templates::tryInstantiate(*h.scene, "Prefabs/Sub/Street");
    ASSERT_TRUE(road) << road.error();
    EXPECT_EQ((*road)->name(), "Road");
    Templates::setAssetRoot(saved);
    std::filesystem::remove_all(dir);
}
