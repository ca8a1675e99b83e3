/*
 * Checks which items a RenderCollector puts into a DrawList, in what order and at what pixel size.
 * Each test builds objects from inline JSON through Templates into the harness's scene, then
 * collects and compares the resulting list. The screen size is state shared through View, so a
 * test that needs another size sets it before collecting, and the fixture puts the reference size
 * back for the next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/ParticleEmitter.hpp"
#include "engine/render/RenderCollector.hpp"
#include "engine/render/SpriteInfo.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Templates.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "support/Harness.hpp"

using engine::DrawItem;
using engine::DrawList;
using engine::GameObject;
using engine::Json;
using engine::Templates;
using engine::View;

namespace {
// Each drawn thing's sprite tells which one it is: Sprites/<name>.
std::vector<std::string> order(const DrawList& list) {
    // The sprite is looked at first, and an item with neither sprite nor text adds no name. The
    // part after the last slash is kept, so "x/sky" gives "sky"; without a slash rfind returns
    // npos, npos + 1 wraps to 0 and the whole path is the name.
    std::vector<std::string> names;
    for (const auto& item : list.items) {
        if (item.sprite)
            names.push_back(item.sprite->substr(item.sprite->rfind('/') + 1));
        else if (item.text)
            names.push_back(item.text->string());
    }
    return names;
}

DrawList collect(const engine::Scene& scene) {
    engine::RenderCollector collector;
    DrawList list;
    collector.collect(scene, list);
    return list;
}
}  // namespace

class DrawListTest : public ::testing::Test {
protected:
    // Runs before each test body, so a size set by an earlier test does not leak in. The world is
    // 1024 units tall, so at 768 × 1024 one unit is one pixel.
    DrawListTest() { View::setScreen(768, 1024); }
    // A template error is recorded as a non-fatal failure with its text, and the caller then gets
    // null.
    GameObject* build(const char* json) {
        const auto built = Templates::tryInstantiateData(*h.scene, Json::parse(json), nullptr, "test");
        EXPECT_TRUE(built) << built.error();
        return built.valueOr(nullptr);
    }
    test::SceneHarness h;
};

TEST_F(DrawListTest, WorldSortsByLayerThenOrderThenCreationAndTheGuiComesAfterIt) {
    // Sprite paths name the expected place; the files need not exist for ordering.
    build(R"({"name": "GUI", "space": "gui", "children": [
               {"components": [{"type": "Image", "sprite": "x/gui1", "size": [10, 10]}]}]})");
    // The children are created out of drawing order, so creation order alone cannot give the
    // expected list. "overlay" has order -5 and still comes after "player", because the layer is
    // compared before the order. default1a and default1b tie on both, so creation decides between
    // them.
    build(R"({"name": "World", "children": [
      {"components": [{"type": "SpriteRenderer", "sprite": "x/player", "sortingLayer": "Player", "size": [10, 10]}]},
      {"components": [{"type": "SpriteRenderer", "sprite": "x/sky", "sortingLayer": "Background", "size": [10, 10]}]},
      {"components": [{"type": "SpriteRenderer", "sprite": "x/default2", "sortingOrder": 2, "size": [10, 10]}]},
      {"components": [{"type": "SpriteRenderer", "sprite": "x/default1a", "sortingOrder": 1, "size": [10, 10]}]},
      {"components": [{"type": "SpriteRenderer", "sprite": "x/default1b", "sortingOrder": 1, "size": [10, 10]}]},
      {"components": [{"type": "SpriteRenderer", "sprite": "x/overlay", "sortingLayer": "Overlay",
                       "sortingOrder": -5, "size": [10, 10]}]},
      {"components": [{"type": "SpriteRenderer", "sprite": "x/obstacle", "sortingLayer": "Obstacles", "size": [10, 10]}]}
    ]})");
    EXPECT_EQ(order(collect(*h.scene)), (std::vector<std::string>{"sky", "default1a", "default1b", "default2",
                                                                  "obstacle", "player", "overlay", "gui1"}));
}

TEST_F(DrawListTest, GuiSortsByCanvasOrderThenRootCreationThenDepthFirst) {
    build(R"({"name": "Dialog", "space": "gui", "components": [{"type": "Canvas", "sortingOrder": 3}],
              "children": [{"components": [{"type": "Image", "sprite": "x/dialog", "size": [10, 10]}]}]})");
    build(
        R"({"name": "Screen", "space": "gui", "components": [{"type": "Image", "sprite": "x/screen", "size": [10, 10]}],
              "children": [
                {"components": [{"type": "Image", "sprite": "x/panel", "size": [10, 10]}],
                 "children": [{"components": [{"type": "Text", "text": "label"}]}]},
                {"components": [{"type": "Image", "sprite": "x/after", "size": [10, 10]}]}]})");
    build(
        R"({"name": "Later", "space": "gui", "components": [{"type": "Image", "sprite": "x/later", "size": [10, 10]}]})");
    build(R"({"name": "Under", "space": "gui", "components": [{"type": "Canvas", "sortingOrder": -1},
              {"type": "Image", "sprite": "x/under", "size": [10, 10]}]})");
    // Under has canvas order -1 and Dialog 3; Screen and Later have no Canvas and land between the
    // two, in the order they were built. Inside Screen a child's subtree is finished before its
    // next sibling starts: panel, its label, then after.
    EXPECT_EQ(order(collect(*h.scene)),
              (std::vector<std::string>{"under", "screen", "panel", "label", "after", "later", "dialog"}));
}

TEST_F(DrawListTest, HiddenThingsAreNotDrawn) {
    // The first four children are each hidden for a different reason: an inactive object, a colour
    // with alpha 0, a place outside the picture (x = 5000 where half the width is 384) and a
    // disabled component.
    GameObject* root = build(R"({"name": "World", "children": [
      {"name": "inactive", "active": false,
       "components": [{"type": "SpriteRenderer", "sprite": "x/a", "size": [10, 10]}]},
      {"name": "clear", "components": [{"type": "SpriteRenderer", "sprite": "x/b", "size": [10, 10],
                                         "color": [1, 1, 1, 0]}]},
      {"name": "faroff", "position": [5000, 0],
       "components": [{"type": "SpriteRenderer", "sprite": "x/c", "size": [10, 10]}]},
      {"name": "disabled", "components": [{"type": "SpriteRenderer", "sprite": "x/d", "size": [10, 10]}]},
      {"name": "shown", "components": [{"type": "SpriteRenderer", "sprite": "x/e", "size": [10, 10]}]}
    ]})");
    // Switches off the component alone; its object stays active, which sets this case apart from
    // "inactive".
    root->find("disabled")->getComponent<engine::SpriteRenderer>()->setEnabled(false);
    EXPECT_EQ(order(collect(*h.scene)), std::vector<std::string>{"e"});
}

TEST_F(DrawListTest, NativeSizeIsPngPixelsOverPixelsPerUnitAndThePivotPlacesIt) {
    EXPECT_FLOAT_EQ(engine::SpriteInfo::pixelsPerUnit(), 1.5f);
    const auto logo = engine::SpriteInfo::pixelSize("Sprites/UI/Logo");
    // With a size of zero the comparisons below would match zero against zero and prove nothing.
    ASSERT_GT(logo.x, 0);
    // The ground's pivot is its top edge: placed at y = -392 it covers -392 down to -392 - height.
    build(R"({"name": "Ground", "position": [0, -392], "scale": [2, 1],
              "components": [{"type": "SpriteRenderer", "sprite": "Sprites/UI/Logo", "pivot": [0.5, 0]}]})");
    // Changed after the object is built, so the expected sizes hold only if they are worked out
    // when collecting.
    View::setScreen(540, 720);
    const DrawList list = collect(*h.scene);
    ASSERT_EQ(list.items.size(), 1u);
    const DrawItem& d = list.items[0];
    const float ppu = 720.0f / 1024.0f;
    // Pixels over 1.5 give world units, then come the object's scale and the screen's. A picture
    // 300 pixels wide would be 200 units, 400 after the x scale of 2, and 400 × 0.703125 = 281.25
    // screen pixels.
    EXPECT_NEAR(d.size.x, logo.x / 1.5f * 2 * ppu, 0.01f);
    EXPECT_NEAR(d.size.y, logo.y / 1.5f * ppu, 0.01f);
    EXPECT_NEAR(d.center.y - d.size.y / 2, View::worldToScreen({0, -392}).y, 0.01f);  // its top edge
    EXPECT_NEAR(d.center.x, 270, 0.01f);
}

TEST_F(DrawListTest, AnUnknownSortingLayerIsATemplateErrorNamingIt) {
    // Called directly rather than through build(), which would record the expected error as a
    // failure. The last argument is the template's path, and the message has to carry it.
    const auto built = Templates::tryInstantiateData(
        *h.scene, Json::parse(R"({"components": [{"type": "SpriteRenderer", "sortingLayer": "Sky"}]})"),
        nullptr, "Prefabs/Test/Layer");
    EXPECT_FALSE(built);
    const std::string& error = built.error();
    EXPECT_NE(error.find("unknown sorting layer \"Sky\""), std::string::npos) << error;
    EXPECT_NE(error.find("Prefabs/Test/Layer"), std::string::npos) << error;
}

TEST_F(DrawListTest, LiveParticlesOfAWorldEmitterAreDrawnWithTheirSizeAndColour) {
    // Start and end values are equal and the start speed is zero, so the expected size, colour and
    // place do not depend on a particle's age.
    GameObject* o = build(R"({"name": "Exhaust", "components": [
      {"type": "ParticleEmitter", "sprite": "Sprites/FX/Exhaust", "rate": 60, "lifetime": 10,
       "startSize": 24, "endSize": 24, "startColor": [1, 0.5, 0.25, 1], "endColor": [1, 0.5, 0.25, 1],
       "startSpeed": [0, 0], "maxParticles": 8}]})");
    h.frames(4);
    auto* emitter = o->getComponent<engine::ParticleEmitter>();
    const DrawList list = collect(*h.scene);
    ASSERT_EQ(list.items.size(), emitter->aliveCount());
    // Guards the loop below, which would pass without checking anything on an empty list.
    ASSERT_GT(list.items.size(), 0u);
    for (const auto& item : list.items) {
        EXPECT_EQ(*item.sprite, "Sprites/FX/Exhaust");
        EXPECT_NEAR(item.size.x, 24.0f, 0.01f);  // one world unit is one pixel at 768 × 1024
        EXPECT_NEAR(item.color.g, 0.5f, 1e-4f);
        EXPECT_NEAR(item.center.x, 384, 0.5f);
    }
}

TEST_F(DrawListTest, TextSizesFollowTheScreenAndTheObjectScale) {
    build(R"({"name": "Title", "space": "gui", "scale": 0.75,
              "components": [{"type": "Text", "text": "HELLO", "fontSize": 60, "outlineWidth": 4,
                              "shadowOffset": [2, -3], "size": [400, 100]}]})");
    View::setScreen(540, 720);
    const DrawList list = collect(*h.scene);
    ASSERT_EQ(list.items.size(), 1u);
    // Object scale times screen scale: 0.75 × 0.703125 = 0.52734375. The font of 60 thus becomes
    // about 31.64 pixels and the box of 400 about 210.94.
    const float k = 0.75f * 720.0f / 1024.0f;
    EXPECT_EQ(list.items[0].kind, DrawItem::Kind::Text);
    EXPECT_NEAR(list.items[0].fontPixels, 60 * k, 1e-3f);
    EXPECT_NEAR(list.items[0].outlinePixels, 4 * k, 1e-3f);
    EXPECT_NEAR(list.items[0].shadowPixels.x, 2 * k, 1e-3f);
    EXPECT_NEAR(list.items[0].shadowPixels.y, 3 * k, 1e-3f);  // down on screen
    EXPECT_NEAR(list.items[0].size.x, 400 * k, 1e-3f);
}
