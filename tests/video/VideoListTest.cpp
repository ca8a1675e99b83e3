#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Log.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Templates.hpp"
#include "game/video/VideoList.hpp"
#include "video/VideoTestSupport.hpp"

namespace {
using game::VideoData;
using game::VideoList;

struct Choices {
    std::vector<std::string> ids;
    void onClick(VideoData v) { ids.push_back(v.id); }
};

// The carousel of the channel's own template, its tiles given records without thumbnails
// (so each becomes clickable at the next poll), read through the engine's input.
class VideoListTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::video::resetWorld(test::video::tempFolder("fw-carousel"));
        build();
    }
    // A fresh carousel in place of the last one.
    void build() {
        if (list) {
            h.scene.scene->destroy(list->gameObject());
            h.scene.scene->freeDestroyed();
            list = nullptr;
        }
        choices.ids.clear();
        const engine::Json* menu = engine::Templates::load("Prefabs/UI/TobbinTVMenu").valueOr(nullptr);
        if (!menu) return;
        // Only the carousel subtree: the screen itself would start downloading.
        engine::Json carousel;
        for (const auto& child : (*menu)["children"])
            if (child.value("name", "") == "videoList") carousel = child;
        carousel["space"] = "gui";
        carousel["position"] = engine::Json::array({0, 0});
        for (auto& c : carousel["components"]) {
            c["videoItem"] = "@row/videoItem";
            c["listHandlerTransform"] = "@row";
            c["leftArrowButton"] = "@leftArrowButton";
            c["rightArrowButton"] = "@rightArrowButton";
        }
        engine::GameObject* o =
            engine::Templates::instantiateData(*h.scene.scene, carousel, nullptr, "carousel");
        if (!o) return;
        list = o->getComponent<VideoList>();
        list->onClick.subscribe<&Choices::onClick>(&choices);
        h.frame();  // first start: the template tile hides
    }
    void TearDown() override { engine::Log::stopCapture(); }

    void init(int count) {
        std::vector<VideoData> records;
        for (int i = 0; i < count; ++i)
            records.push_back({"v" + std::to_string(i), "", "", "", ""});
        list->init(records);
        h.frames(2);
    }
    float rowX() const { return list->listHandlerTransform->localPosition().x; }
    bool leftShown() const { return list->leftArrowButton->gameObject()->activeSelf(); }
    bool rightShown() const { return list->rightArrowButton->gameObject()->activeSelf(); }
    // Screen x of the shown tile's centre; pointer positions below are offsets from it.
    static constexpr float kX = 384, kY = 512;

    engine::InputFrame at(float dx, bool pressed, bool held, bool released) {
        engine::InputFrame f;
        f.pointerPosition = {kX + dx, kY};
        f.pointerPressed = pressed;
        f.pointerHeld = held;
        f.pointerReleased = released;
        return f;
    }
    // A gesture: press at 0, held at each offset in turn, released at `release` (by default
    // where the pointer last was held).
    void gesture(const std::vector<float>& moves, std::optional<float> release = std::nullopt) {
        h.frame(at(0, true, true, false));
        float last = 0;
        for (float dx : moves) {
            h.frame(at(dx, false, true, false));
            last = dx;
        }
        h.frame(at(release.value_or(last), false, false, true));
    }
    void settle() {
        for (int i = 0; i < 200 && list->isInMove; ++i)
            h.frame();
    }

    test::video::ChannelHarness h;
    VideoList* list = nullptr;
    Choices choices;
};
}  // namespace

TEST_F(VideoListTest, TilesSitOneItemSizeApartAndAJumpPutsTheRowOnATile) {
    init(3);
    ASSERT_EQ(list->videoItemList.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(list->videoItemList[i]->gameObject()->localPosition().x, 750.0f * i);
        EXPECT_EQ(list->videoItemList[i]->gameObject()->localScale().x,
                  list->videoItem->gameObject()->localScale().x);
        EXPECT_EQ(list->videoItemList[i]->videoData().id, "v" + std::to_string(i));
    }
    EXPECT_EQ(list->videoItemList[0].get(), list->videoItem.get());  // the template is tile 0
    list->setItemIndex(2);
    EXPECT_FLOAT_EQ(rowX(), -1500);
    EXPECT_EQ(list->currentIndex, 2);
    for (int out : {-4, 7}) {
        list->setItemIndex(out);
        EXPECT_FLOAT_EQ(rowX(), out < 0 ? 0.0f : -1500.0f);
    }
}

TEST_F(VideoListTest, GesturesTable) {
    struct Case {
        const char* what;
        int records, from;
        std::vector<float> moves;  // pointer x offsets while held, in screen pixels
        float release;             // where it is let go
        bool moves_;               // an animated move starts
        int to;
        float speed;       // at the start of the move
        bool left, right;  // arrows once settled
    } cases[] = {
        {"press and release without moving", 3, 1, {}, 0, false, 1, 0, true, true},
        {"the same on the first tile", 3, 0, {}, 0, false, 0, 0, false, true},
        {"the same on the last tile", 3, 2, {}, 0, false, 2, 0, true, false},
        {"40 pixels is a tap (dragDistance 20)", 3, 1, {20, 40}, 40, false, 1, 0, true, true},
        {"50 pixels is still a tap (dragDistance 25)", 3, 1, {-50}, -50, false, 1, 0, true, true},
        {"60 left, released still moving left: next tile",
         3,
         1,
         {-30, -60},
         -70,
         true,
         2,
         -1500,
         true,
         false},
        {"60 left, then still for a frame: previous tile",
         3,
         1,
         {-30, -60, -60},
         -60,
         true,
         0,
         1500,
         false,
         true},
        {"60 left, let go where last held: previous tile", 3, 1, {-30, -60}, -60, true, 0, 1500, false, true},
        {"a long drag still moves one tile", 5, 1, {-200, -500, -900}, -950, true, 2, -1500, true, true},
        {"right on the first tile: back to it", 3, 0, {30, 60}, 70, true, 0, -1500, false, true},
        {"right 60 and back left 60: a tap", 3, 1, {30, 60, 30, 0}, 0, false, 1, 0, true, true},
        {"one record: no arrows", 1, 0, {-30, -60}, -70, true, 0, 1500, false, false},
    };
    for (const auto& c : cases) {
        build();
        init(c.records);
        list->setItemIndex(c.from);
        gesture(c.moves, c.release);
        EXPECT_EQ(list->isInMove, c.moves_) << c.what;
        EXPECT_EQ(list->currentIndex, c.to) << c.what;
        if (c.moves_) {
            EXPECT_FLOAT_EQ(list->speed, c.speed) << c.what;
            EXPECT_FALSE(leftShown() || rightShown()) << c.what;  // hidden while moving
        }
        settle();
        EXPECT_FLOAT_EQ(rowX(), -750.0f * c.to) << c.what;
        EXPECT_EQ(leftShown(), c.left) << c.what;
        EXPECT_EQ(rightShown(), c.right) << c.what;
    }
}

TEST_F(VideoListTest, AMoveOfOneTileTakesHalfASecondOfGameTime) {
    init(3);
    list->setItemIndex(0);
    gesture({-30, -60}, -70);
    ASSERT_TRUE(list->isInMove);
    int frames = 0;
    while (list->isInMove) {
        h.frame();
        ++frames;
    }
    // Where the gesture left the row (-30) to -750, at 25 units a frame.
    EXPECT_EQ(frames, 29);
    EXPECT_FLOAT_EQ(rowX(), -750);
}

TEST_F(VideoListTest, ArrowsStepOneTileAndAtTheEndsLandAtOnce) {
    init(3);
    list->setItemIndex(0);
    h.click(list->rightArrowButton->gameObject());
    EXPECT_TRUE(list->isInMove);
    EXPECT_EQ(list->currentIndex, 1);
    settle();
    EXPECT_FLOAT_EQ(rowX(), -750);
    h.click(list->rightArrowButton->gameObject());
    settle();
    EXPECT_EQ(list->currentIndex, 2);
    EXPECT_FALSE(rightShown());
    // The right arrow on the last tile, pressed programmatically as it is hidden now.
    list->moveToItemIndex(list->currentIndex + 1);
    EXPECT_TRUE(list->isInMove);
    h.frame();
    EXPECT_FALSE(list->isInMove);
    EXPECT_FLOAT_EQ(rowX(), -1500);
    EXPECT_TRUE(leftShown());
}

TEST_F(VideoListTest, TouchesDuringAMoveNeitherMoveTheRowNorResetTheDrag) {
    init(3);
    list->setItemIndex(0);
    gesture({-30, -60}, -70);
    const float drag = list->dragDistance;
    ASSERT_FLOAT_EQ(drag, -30);
    const float before = rowX();
    h.frame(at(200, true, true, false));
    h.frame(at(-200, false, true, false));
    // Two move steps of -25 and nothing from the pointer.
    EXPECT_FLOAT_EQ(rowX(), before - 50);
    EXPECT_FLOAT_EQ(list->dragDistance, drag);
    settle();
    EXPECT_FLOAT_EQ(rowX(), -750);
}

TEST_F(VideoListTest, ATapOnATileIsPassedOnOnlyWhenItWasNoDrag) {
    init(3);
    list->setItemIndex(1);
    gesture({});  // a plain tap on the shown tile
    EXPECT_EQ(choices.ids, std::vector<std::string>{"v1"});
    gesture({20, 40});  // dragDistance 20: still a tap
    EXPECT_EQ(choices.ids.size(), 2u);
    settle();
    gesture({-30, -60}, -70);  // a drag: the release over the tile is not a choice
    EXPECT_EQ(choices.ids.size(), 2u);
    settle();
    list->setActive(false);
    EXPECT_FALSE(list->gameObject()->activeSelf());
    list->setActive(true);
    EXPECT_FLOAT_EQ(rowX(), -1500);  // back in the same place
    gesture({});
    EXPECT_EQ(choices.ids.back(), "v2");
}
