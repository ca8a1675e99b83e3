/*
 * Steps simulated pointer frames through a scene holding a template-built button and checks which
 * of them click, what an overlay on top changes, how the button looks in each state, and what a
 * wrongly wired handler reports. The fixture builds the screen, and its pointer helpers each turn
 * a world point into screen pixels and step one frame. A click is counted twice: by a listener
 * subscribed in code and by a component the template wires up. The button and screen pointers
 * belong to one built tree, so a test that destroys that tree must fetch them again and subscribe
 * again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/RenderCollector.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/ComponentRegistry.hpp"
#include "engine/scene/Templates.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/GuiPointer.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UIHit.hpp"
#include "support/Harness.hpp"

using engine::Button;
using engine::GameObject;
using engine::InputFrame;
using engine::Json;
using engine::Templates;
using engine::Vec2;
using engine::View;

namespace {
// Sits on the screen's root and receives the click through the template string
// "@:TestClickTarget.hit". The name given to r.method is what that string is matched against, so
// renaming either one alone breaks the wiring.
struct ClickTarget : engine::Component {
    int hits = 0;
    void hit() { ++hits; }
    static void reflect(engine::Reflect<ClickTarget>& r) { r.method("hit", &ClickTarget::hit); }
};

// A plain listener outside the scene, subscribed by address. Assigning a fresh Spy{} zeroes the
// count and keeps the address, so an existing subscription still reaches it.
struct Spy {
    int clicks = 0;
    void onClick() { ++clicks; }
};

// A 300 × 110 button at (0, -200) with a caption, an icon child, and a template-wired handler.
const Json kScreen = Json::parse(R"({
  "name": "Screen", "space": "gui", "layer": "UI",
  "components": [{"type": "Canvas"}, {"type": "TestClickTarget"}],
  "children": [
    {"name": "button", "position": [0, -200],
     "components": [{"type": "Image", "sprite": "Sprites/UI/Buttons/Pill_Green", "size": [300, 110]},
                    {"type": "Button", "pressedSprite": "Sprites/UI/Buttons/Pill_Orange",
                     "pressedColor": [0.5, 0.5, 0.5, 1], "disabledColor": [0.4, 0.4, 0.4, 0.5],
                     "pressedScale": 0.9, "onClick": ["@:TestClickTarget.hit"]}],
     "children": [
       {"name": "caption", "components": [{"type": "Text", "text": "CLICK ME", "fontSize": 40, "size": [280, 60]}]},
       {"name": "icon", "position": [120, 0],
        "components": [{"type": "Image", "sprite": "Sprites/UI/Buttons/Play", "size": [40, 40]}]}
     ]}
  ]
})");

// Ten units right and up of the button's centre at (0, -200), well within its half size of 150 ×
// 55. It also misses the icon, which spans x 100 to 140.
const Vec2 kOn{10, -190};
// 500 units above the button's centre, far past its half height of 55.
const Vec2 kOff{0, 300};
}  // namespace

// Builds a new scene, screen and listener for each test. GuiPointer and View are set through
// static calls, so their state has to be put in order here rather than by the scene.
class ButtonTest : public ::testing::Test {
public:
    ButtonTest() {
        // The fixture is constructed once per test while the registry is shared by them, so the
        // type is added the first time and found from then on.
        if (!engine::ComponentRegistry::has("TestClickTarget"))
            engine::ComponentRegistry::add<ClickTarget>("TestClickTarget");
        View::setScreen(768, 1024);
        // Forgets a press that an earlier test left unfinished; otherwise this test's first
        // release could be taken as the end of it. The destructor does the same for the test that
        // follows.
        engine::GuiPointer::reset();
        screen = Templates::instantiateData(*h.scene, kScreen, nullptr, "screen");
        button = screen->find("button")->getComponent<Button>();
        button->onClick.subscribe<&Spy::onClick>(&spy);
    }
    ~ButtonTest() override { engine::GuiPointer::reset(); }

    // A frame with the pointer at a world point and no button flags. The conversion uses the
    // current View size, so the screen must be set first.
    static InputFrame at(Vec2 world) {
        InputFrame f;
        f.pointerPosition = View::worldToScreen(world);
        return f;
    }
    void press(Vec2 world) {
        InputFrame f = at(world);
        // The first frame of a press carries both flags: pressed marks the moment it goes down,
        // held that it is down.
        f.pointerPressed = f.pointerHeld = true;
        h.frame(f);
    }
    void hold(Vec2 world) {
        InputFrame f = at(world);
        // Held without pressed: the pointer stays down or moves, but no new press begins.
        f.pointerHeld = true;
        h.frame(f);
    }
    void release(Vec2 world) {
        InputFrame f = at(world);
        // The pointer is no longer held in the frame that reports the release.
        f.pointerReleased = true;
        h.frame(f);
    }
    void flap(Vec2 world) {
        InputFrame f = at(world);
        f.flap();
        // The frame has the flap key and a held pointer over the same point, so it comes close to
        // a real press and must still not count as one.
        f.pointerHeld = true;
        h.frame(f);
    }
    // Looks the counter up on the current screen, so a rebuilt screen starts again from zero.
    int wiredHits() const { return screen->getComponent<ClickTarget>()->hits; }

    // The harness holds the scene in which screen and button live; those two are plain pointers
    // into it and dangle once their tree is destroyed.
    test::SceneHarness h;
    GameObject* screen = nullptr;
    Button* button = nullptr;
    Spy spy;
};

// Each row plays a short pointer story against its own new screen and gives the number of clicks
// both listeners must have counted.
TEST_F(ButtonTest, ClickRules) {
    struct Case {
        const char* rule;
        std::function<void(ButtonTest&)> run;
        int clicks;
    } cases[] = {
        {"a release over the button clicks",
         [](ButtonTest& t) {
             t.press(kOn);
             t.release(kOn);
         },
         1},
        {"a release elsewhere does not",
         [](ButtonTest& t) {
             t.press(kOn);
             t.release(kOff);
         },
         0},
        {"a press elsewhere released over it does not",
         [](ButtonTest& t) {
             t.press(kOff);
             t.release(kOn);
         },
         0},
        {"leaving and coming back before the release still clicks",
         [](ButtonTest& t) {
             t.press(kOn);
             t.hold(kOff);
             t.hold(kOn);
             t.release(kOn);
         },
         1},
        {"a press and release in one frame clicks",
         [](ButtonTest& t) {
             // Built by hand because press() and release() each step a frame of their own, and
             // here both flags must arrive in the same one.
             InputFrame f = at(kOn);
             f.pointerPressed = f.pointerReleased = true;
             t.h.frame(f);
         },
         1},
        {"a press on the caption clicks",
         [](ButtonTest& t) {
             // The middle of the caption. The press must pass through the text to the button's
             // image behind it.
             t.press({0, -200});
             t.release({0, -200});
         },
         1},
        {"a press on an icon inside the button clicks",
         [](ButtonTest& t) {
             // The icon's local (120, 0) added to the button's (0, -200). The icon's own image is
             // hit here, and the click must still go to the button around it.
             t.press({120, -200});
             t.release({120, -200});
         },
         1},
        {"a button that is not interactable never clicks",
         [](ButtonTest& t) {
             t.button->setInteractable(false);
             t.press(kOn);
             t.release(kOn);
         },
         0},
        {"a disabled button never clicks",
         [](ButtonTest& t) {
             t.button->setEnabled(false);
             t.press(kOn);
             t.release(kOn);
         },
         0},
        {"a button on an inactive object never clicks",
         [](ButtonTest& t) {
             t.button->gameObject()->setActive(false);
             t.press(kOn);
             t.release(kOn);
         },
         0},
        {"made not interactable while held, it does not click",
         [](ButtonTest& t) {
             // The press is accepted while the button still takes input, so this row covers a
             // change between press and release, which a check at press time alone would miss.
             t.press(kOn);
             t.button->setInteractable(false);
             t.release(kOn);
         },
         0},
        {"the flap key over the button never presses it",
         [](ButtonTest& t) {
             t.flap(kOn);
             // Without an accepted press before it, this release has nothing to complete.
             t.release(kOn);
         },
         0},
        {"click() on a non-interactable button does nothing",
         [](ButtonTest& t) {
             t.button->setInteractable(false);
             // No pointer is involved, so the refusal has to come from click() itself.
             t.button->click();
         },
         0},
    };
    for (const auto& c : cases) {
        ButtonTest* t = this;
        // Each case gets a fresh screen in the same scene.
        h.scene->destroy(screen);
        // Steps a frame between the destroy and the rebuild, so the old screen does not meet the
        // new one's input.
        h.frame();
        screen = Templates::instantiateData(*h.scene, kScreen, nullptr, "screen");
        button = screen->find("button")->getComponent<Button>();
        // The subscription made for the previous row went with its button, so the zeroed spy is
        // subscribed to the new one.
        spy = Spy{};
        button->onClick.subscribe<&Spy::onClick>(&spy);
        c.run(*t);
        EXPECT_EQ(spy.clicks, c.clicks) << c.rule;
        // The template's counter is new with the screen, so it can be compared with the row's
        // number directly.
        EXPECT_EQ(wiredHits(), c.clicks) << c.rule << " (template handler)";
    }
}

TEST_F(ButtonTest, AnOverlayOnTopBlocksTheButtonBeneathUnlessItSortsBelowOrTakesNoPresses) {
    struct Case {
        const char* overlay;
        // 0 where the overlay takes the press, 1 where it reaches the button. The first row's
        // image is fully transparent and still blocks: drawing nothing does not let presses
        // through.
        int clicks;
    } cases[] = {
        {R"({"name": "Overlay", "space": "gui", "components": [{"type": "Canvas", "sortingOrder": 10}],
             "children": [{"name": "blocker", "components": [
               {"type": "Image", "sprite": "Sprites/UI/Screens/FadeBlack", "size": [768, 1024],
                "color": [0, 0, 0, 0]}]}]})",
         0},
        {R"({"name": "Overlay", "space": "gui", "children": [{"name": "blocker", "components": [
               {"type": "Image", "sprite": "Sprites/UI/Screens/FadeBlack", "size": [768, 1024]}]}]})",
         0},  // equal orders: the later root is on top
        {R"({"name": "Overlay", "space": "gui", "components": [{"type": "Canvas", "sortingOrder": -1}],
             "children": [{"name": "blocker", "components": [
               {"type": "Image", "sprite": "Sprites/UI/Screens/FadeBlack", "size": [768, 1024]}]}]})",
         1},
        {R"({"name": "Overlay", "space": "gui", "components": [{"type": "Canvas", "sortingOrder": 10}],
             "children": [{"name": "picture", "components": [
               {"type": "Image", "sprite": "Sprites/UI/Screens/FadeBlack", "size": [768, 1024],
                "raycastTarget": false}]}]})",
         1},
    };
    // The screen stays and only the overlay changes from row to row. The template's counter would
    // therefore add up across rows, which is why just the spy is checked here.
    for (const auto& c : cases) {
        GameObject* overlay =
            Templates::instantiateData(*h.scene, Json::parse(c.overlay), nullptr, "overlay");
        ASSERT_NE(overlay, nullptr);
        spy = Spy{};
        press(kOn);
        release(kOn);
        EXPECT_EQ(spy.clicks, c.clicks) << c.overlay;
        // Checks the hit test apart from the clicks: the blocker is the topmost hit exactly in the
        // rows that expect no click. In the last row the child is called "picture", so the lookup
        // finds no blocker and the hit must differ from its result.
        EXPECT_EQ(engine::UIHit::raycast(*h.scene, View::worldToScreen(kOn)) == overlay->find("blocker"),
                  c.clicks == 0)
            << c.overlay;
        // Removed before the next row, or the overlays would pile up and an earlier one could
        // block a later row's press.
        h.scene->destroy(overlay);
        h.frame();
    }
}

// The reverse of the equal-order case: here the overlay is the earlier root, so creation order
// would put it beneath, and its order of 5 has to outweigh that.
TEST_F(ButtonTest, AnOverlayWithAHigherOrderBlocksEvenWhenMadeFirst) {
    h.scene->destroy(screen);
    h.frame();
    GameObject* overlay = Templates::instantiateData(
        *h.scene,
        Json::parse(
            R"({"name": "Overlay", "space": "gui", "components": [{"type": "Canvas", "sortingOrder": 5}],
                         "children": [{"name": "blocker", "components": [
                           {"type": "Image", "sprite": "Sprites/UI/Screens/FadeBlack", "size": [768, 1024]}]}]})"),
        nullptr, "overlay");
    screen = Templates::instantiateData(*h.scene, kScreen, nullptr, "screen");
    button = screen->find("button")->getComponent<Button>();
    spy = Spy{};
    button->onClick.subscribe<&Spy::onClick>(&spy);
    press(kOn);
    release(kOn);
    EXPECT_EQ(spy.clicks, 0);
    // Once inactive, the overlay no longer takes part in hit testing. The spy is not reset, so the
    // count goes from 0 to 1 with the second press.
    overlay->setActive(false);
    press(kOn);
    release(kOn);
    EXPECT_EQ(spy.clicks, 1);
}

TEST_F(ButtonTest, ThePointerIsOverTheGuiOnRaycastTargetsOnlyAndNeverForTheFlapKey) {
    // Sets the input without stepping a frame, as pointerOverGui() reads the current input and
    // needs no update of the scene.
    engine::Input::set(at(kOn));
    EXPECT_TRUE(engine::UIHit::pointerOverGui());
    engine::Input::set(at(kOff));
    EXPECT_FALSE(engine::UIHit::pointerOverGui());
    InputFrame f = at(kOn);
    f.flap();
    engine::Input::set(f);
    EXPECT_FALSE(engine::UIHit::pointerOverGui());
    // The caption's text is no raycast target of its own: the hit is the button's image.
    EXPECT_EQ(engine::UIHit::raycast(*h.scene, View::worldToScreen({0, -200})), screen->find("button"));
    // The point lies on the icon, an image of its own, yet buttonAt() must answer with the button
    // that contains it.
    EXPECT_EQ(engine::UIHit::buttonAt(*h.scene, View::worldToScreen({120, -200})), button);
}

TEST_F(ButtonTest, ItsImageShowsTheStateAndItsTreeShrinksWhilePressed) {
    auto* image = button->target();
    ASSERT_NE(image, nullptr);
    // A frame has to pass before the image carries the state's tint and sprite.
    h.frame();
    EXPECT_EQ(image->stateTint, button->normalColor);
    EXPECT_EQ(image->displayedSprite(), "Sprites/UI/Buttons/Pill_Green");

    engine::RenderCollector collector;
    engine::DrawList released, pressed;
    // Collected before the press as the measure for the second list: both are compared item by
    // item.
    collector.collect(*h.scene, released);
    press(kOn);
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(image->stateTint, button->pressedColor);
    EXPECT_EQ(image->displayedSprite(), "Sprites/UI/Buttons/Pill_Orange");
    collector.collect(*h.scene, pressed);
    // The loop indexes both lists with one counter, so it must not run if their lengths differ.
    ASSERT_EQ(released.items.size(), pressed.items.size());
    for (std::size_t i = 0; i < released.items.size(); ++i) {
        // The scale of 0.9 reaches the children too: the button's width goes from 300 to 270 and
        // the icon's from 40 to 36, while the icon's offset shrinks from 120 to 108.
        EXPECT_NEAR(pressed.items[i].size.x, released.items[i].size.x * 0.9f, 0.01f) << i;
        if (i == 2) {  // the icon, off centre, moves towards the button's position
            EXPECT_LT(pressed.items[i].center.x, released.items[i].center.x);
        }
    }
    // Dragging off the button shows it as released although the pointer is still down.
    hold(kOff);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(image->stateTint, button->normalColor);
    // Ends the press before the button is made non-interactable, so the disabled colour is seen on
    // a button at rest.
    release(kOff);
    button->setInteractable(false);
    h.frame();
    EXPECT_EQ(image->stateTint, button->disabledColor);
}

TEST_F(ButtonTest, ItsTextIsItsCaption) {
    ASSERT_NE(button->text(), nullptr);
    EXPECT_EQ(*button->text(), "CLICK ME");
    // Changes the text on the child component, not through the button. text() is then asked again,
    // so the button must follow its caption and not remember the first one.
    screen->find("button/caption")->getComponent<engine::Text>()->setText("PLAY");
    EXPECT_EQ(*button->text(), "PLAY");
}

// ClickTarget reflects "hit" alone, so "ring" cannot be resolved. The build has to fail with a
// message naming the component, the method and the template, instead of yielding a button whose
// click does nothing.
TEST_F(ButtonTest, AClickHandlerNamingAMissingMethodIsATemplateError) {
    const auto built = Templates::tryInstantiateData(
        *h.scene, Json::parse(R"({"space": "gui", "components": [{"type": "TestClickTarget"},
                         {"type": "Button", "onClick": ["@:TestClickTarget.ring"]}]})"),
        nullptr, "Prefabs/Test/Bad");
    EXPECT_FALSE(built);
    const std::string& error = built.error();
    EXPECT_NE(error.find("TestClickTarget has no callable method \"ring\""), std::string::npos) << error;
    EXPECT_NE(error.find("Prefabs/Test/Bad"), std::string::npos) << error;
}
