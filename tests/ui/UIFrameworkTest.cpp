/*
 * Checks the game's common UI pieces against a scene: scaling and edges taken from the window
 * size, overlays built by the factories, back key and button events, presses on the GUI, pause
 * messages and images that fill the screen. Window size, current input and the pause bus are
 * reached through static calls and outlive a test, so the fixture or the test itself puts them
 * back. The factories are given no scene, yet what they build responds to the harness's frames and
 * to its scene's resize call.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/ui/Image.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Layers.hpp"
#include "engine/scene/Templates.hpp"
#include "game/ui/AdMenu.hpp"
#include "game/ui/AlmostThereOverlay.hpp"
#include "game/ui/LoadingOverlay.hpp"
#include "game/ui/MessageBus.hpp"
#include "game/ui/OKMessageOverlay.hpp"
#include "game/ui/ScreenDimension.hpp"
#include "game/ui/ScreenFill.hpp"
#include "game/ui/UIManager.hpp"
#include "game/ui/YesNoMessageOverlay.hpp"
#include "support/Harness.hpp"

using game::ScreenDimension;
using game::UIManager;

namespace {
// Counts calls of one event. The tests subscribe it by address, so it has to stay in place while
// events can still fire.
struct Counter {
    int n = 0;
    void hit() { ++n; }
};

class UIFramework : public ::testing::Test {
protected:
    // Starts each test from 768 × 1024, the size at which the screen scale is 1.
    void SetUp() override {
        engine::View::setScreen(768, 1024);
        ScreenDimension::resetScreenSize();
    }
    // Several tests leave another window size behind, which would change the scale in whatever
    // runs next.
    void TearDown() override {
        ScreenDimension::resetScreenSize();
        engine::View::setScreen(768, 1024);
    }
    // Presses and releases the pointer over a world point, one frame each.
    void clickAt(engine::Vec2 world) {
        engine::InputFrame f;
        f.pointerPosition = engine::View::worldToScreen(world);
        f.pointerPressed = f.pointerHeld = true;
        h.frame(f);
        // The frame is reused with its position unchanged; clearing the two flags makes the second
        // step a pure release.
        f.pointerPressed = f.pointerHeld = false;
        f.pointerReleased = true;
        h.frame(f);
    }
    test::SceneHarness h;
};
}  // namespace

// The window may change size at any moment: new screens take the new factor, and screens
// already built take it when the scene hears of the resize.
TEST_F(UIFramework, ScreenScaleFollowsTheAspectAndItsChanges) {
    // At a height of 1024 the factor is the width over 768: 576 / 768 = 0.75 and 640 / 768 =
    // 0.8333.
    struct Case {
        int width;
        float scale;
    } cases[] = {{768, 1.0f}, {576, 0.75f}, {640, 0.8333333f}};
    for (const auto& c : cases) {
        ScreenDimension::resetScreenSize();
        engine::View::setScreen(c.width, 1024);
        EXPECT_NEAR(ScreenDimension::screenSize(), c.scale, 1e-5) << c.width;
        auto* box = UIManager::instantiateOkMessageOverlay();
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->gameObject()->localScale().x, c.scale, 1e-5);
        // The window grows back while the first box exists. A box built now gets factor 1, while
        // the earlier one keeps its old scale until screenResized().
        engine::View::setScreen(768, 1024);
        EXPECT_NEAR(UIManager::instantiateOkMessageOverlay()->gameObject()->localScale().y, 1.0f, 1e-5);
        EXPECT_NEAR(box->gameObject()->localScale().x, c.scale, 1e-5) << "until the scene is told";
        // Goes through the scene, so it reaches boxes already built, with no need to create them
        // again.
        h.scene->screenResized();
        EXPECT_NEAR(box->gameObject()->localScale().x, 1.0f, 1e-5);
        EXPECT_NEAR(box->gameObject()->localScale().y, 1.0f, 1e-5);
    }
}

TEST_F(UIFramework, EdgesFollowTheCameraAtNineBySixteen) {
    // The view stays 1024 units high, giving edges at ±512, and 576 wide, giving ±288.
    engine::View::setScreen(576, 1024);
    EXPECT_FLOAT_EQ(ScreenDimension::screenTop(), 512);
    EXPECT_FLOAT_EQ(ScreenDimension::screenBottom(), -512);
    EXPECT_FLOAT_EQ(ScreenDimension::screenLeft(), -288);
    EXPECT_FLOAT_EQ(ScreenDimension::screenRight(), 288);
}

// Sends the same back frame with no listener, with one, and with the overlay disabled; just the
// second may count.
TEST_F(UIFramework, BackKeyRaisesOnlyWhileEnabled) {
    auto* box = UIManager::instantiateYesNoMessageOverlay();
    Counter backs;
    engine::InputFrame back;
    back.backPressed = true;
    h.frame(back);  // no subscriber: nothing happens
    box->onBackButtonPressed.subscribe<&Counter::hit>(&backs);
    h.frame(back);
    EXPECT_EQ(backs.n, 1);
    box->setEnabled(false);
    h.frame(back);
    EXPECT_EQ(backs.n, 1);
    box->setEnabled(true);
    // Enabled again but with the key up: the press made while it was disabled must not be
    // delivered late.
    h.frame();
    EXPECT_EQ(backs.n, 1);  // only frames with the key down
}

TEST_F(UIFramework, ADisabledButtonNeverClicksAndAnEnabledOneClicksOnce) {
    auto* box = UIManager::instantiateOkMessageOverlay();
    h.frame();
    Counter clicks;
    game::GUIButton* ok = box->okButton.get();
    ok->onClick.subscribe<&Counter::hit>(&clicks);
    // Read from the built overlay, so the test does not depend on where the template puts the
    // button.
    const engine::Vec2 at = ok->gameObject()->position().xy();
    clickAt(at);
    EXPECT_EQ(clicks.n, 1);
    ok->setEnabled(false);
    EXPECT_FALSE(ok->isActive());
    clickAt(at);
    EXPECT_EQ(clicks.n, 1);
    // Enabled again before the miss, so that the position alone explains why the count stays at 1.
    ok->setEnabled(true);
    clickAt({at.x + 400, at.y});  // outside the button
    EXPECT_EQ(clicks.n, 1);
}

TEST_F(UIFramework, TheMouseIsOnTheGuiOnlyOverAGuiElementThatTakesPresses) {
    // The test puts together its own GUI camera and image, and gives them the space, tag and layer
    // by hand that a template would otherwise bring.
    auto* camera = h.scene->createObject("UICamera");
    camera->setTag("UICamera");
    camera->setSpace(engine::Space::Gui);
    camera->addComponent<engine::Camera>();
    auto* pause = h.scene->createObject("pauseButton");
    pause->setSpace(engine::Space::Gui);
    pause->setLayer(engine::Layers::kUI);
    pause->setLocalPosition({-300, 450, 0});
    auto* image = pause->addComponent<engine::Image>();
    image->sprite = "Sprites/UI/Buttons/Pause";
    // Centred on (-300, 450), it spans x -360 to -240 and y 390 to 510, so the probe at (-245,
    // 505) lies five units inside its corner.
    image->size = {120, 120};
    auto pointerAt = [](engine::Vec2 world, bool flap) {
        engine::InputFrame f;
        f.pointerPosition = engine::View::worldToScreen(world);
        if (flap)
            f.flap();
        else
            f.pointerPressed = true;
        // The input is set directly and queried at once; no frame is stepped in between.
        engine::Input::set(f);
        return UIManager::isMouseOnGUI();
    };
    EXPECT_TRUE(pointerAt({-300, 450}, false));
    EXPECT_TRUE(pointerAt({-245, 505}, false));
    EXPECT_FALSE(pointerAt({0, 0}, false));
    EXPECT_FALSE(pointerAt({-300, 450}, true));  // the flap key is never over the GUI
    image->raycastTarget = false;  // a picture that lets presses through
    EXPECT_FALSE(pointerAt({-300, 450}, false));
    // The last probe would otherwise remain the current input for the next test.
    engine::Input::reset();
}

// A factory hands back the overlay's component, so a null here means the template could not be
// built or lacks it.
TEST_F(UIFramework, EveryOverlayFactoryBuildsItsComponentOnTheRoot) {
    EXPECT_NE(UIManager::instantiateAlmostThereOverlay(), nullptr);
    EXPECT_NE(UIManager::instantiateLoadingOverlay(), nullptr);
    EXPECT_NE(UIManager::instantiateOkMessageOverlay(), nullptr);
    EXPECT_NE(UIManager::instantiateYesNoMessageOverlay(), nullptr);
    EXPECT_NE(UIManager::instantiateAdMenu(), nullptr);
}

TEST_F(UIFramework, OverlaysShowTheirTexts) {
    auto* loading = UIManager::instantiateLoadingOverlay();
    loading->init(false);
    EXPECT_EQ(loading->loadingLabel->string(), "LOADING");
    EXPECT_FALSE(loading->background->activeSelf());
    // The same overlay is initialised twice, so init() must also show a background that it hid
    // before.
    loading->init(true);
    EXPECT_TRUE(loading->background->activeSelf());
    auto* ok = UIManager::instantiateOkMessageOverlay();
    ok->init("NO INTERNET CONNECTION");
    EXPECT_EQ(ok->message->string(), "NO INTERNET CONNECTION");
    // No text for the button is passed to init(), so "OK" has to come with the overlay.
    EXPECT_EQ(*ok->okButton->gameObject()->getComponent<engine::Button>()->text(), "OK");
    auto* question = UIManager::instantiateYesNoMessageOverlay();
    question->init("ARE YOU SURE YOU WANT TO QUIT THE APP?");
    EXPECT_EQ(question->message->string(), "ARE YOU SURE YOU WANT TO QUIT THE APP?");
    EXPECT_TRUE(question->yesButton && question->noButton);
}

TEST_F(UIFramework, TheLegalLineOfTheLaunchOverlaySitsOnTheBottomEdge) {
    for (int width : {576, 768}) {
        ScreenDimension::resetScreenSize();
        engine::View::setScreen(width, 1024);
        auto* overlay = UIManager::instantiateAlmostThereOverlay();
        // Taken before init(), which may move the line down to the edge but must leave it where it
        // was sideways.
        const float x = overlay->copyright->position().x;
        overlay->init();
        // The overlay is scaled by 0.75 at width 576, yet the bottom edge is -512 at both widths,
        // so the position must allow for the scale.
        EXPECT_FLOAT_EQ(overlay->copyright->position().y, -512) << width;
        EXPECT_FLOAT_EQ(overlay->copyright->position().x, x);
    }
}

TEST_F(UIFramework, ThePauseBusWithoutListenersDoesNothingAndReachesOneWhenSubscribed) {
    // Sent before anyone listens; it must not turn up in the list later.
    game::MessageBus::dispatchOnPause(true);
    struct Spy {
        std::vector<bool> got;
        void onPause(bool p) { got.push_back(p); }
    } spy;
    game::MessageBus::onPause().subscribe<&Spy::onPause>(&spy);
    game::MessageBus::dispatchOnPause(true);
    game::MessageBus::dispatchOnPause(false);
    // The bus outlives this test while spy is a local, so the subscription has to end before spy
    // does.
    game::MessageBus::onPause().unsubscribe<&Spy::onPause>(&spy);
    EXPECT_EQ(spy.got, (std::vector<bool>{true, false}));
}

// A dim or a fade darkens the bars beside or below the picture too; a cropped picture (the
// launch splash) stays inside the picture.
TEST_F(UIFramework, APlainScreenFillCoversTheWholeWindowAndACoverPictureOnlyThePicture) {
    // One window wider and one narrower than the picture, so the bars appear beside it in the
    // first and above and below in the second.
    for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{400, 1000}}) {
        engine::View::setScreen(width, height);
        // Image sizes are in world units; this factor turns them into pixels for comparison with
        // the window.
        const float ppu = engine::View::pixelsPerUnit();
        for (const bool cover : {false, true}) {
            engine::GameObject* o = h.scene->createObject("Fill", nullptr);
            auto* image = o->addComponent<engine::Image>();
            image->sprite = "Sprites/UI/Screens/FadeBlack";
            // Set before the first frame, which is the one that sizes the image.
            o->addComponent<game::ScreenFill>()->cover = cover;
            h.frame();
            EXPECT_EQ(image->bleed, !cover) << width;
            // Both directions must reach the window's size: a cover picture fills one of them and
            // falls short in the other.
            const bool coversWindow = image->size.x * ppu >= static_cast<float>(width) &&
                                      image->size.y * ppu >= static_cast<float>(height);
            EXPECT_EQ(coversWindow, !cover) << width << "x" << height << (cover ? " cover" : " plain");
            h.scene->destroy(o);
            h.frame();
        }
    }
}
