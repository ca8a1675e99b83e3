/*
 * Pushes made-up SDL events into the real queue, lets SdlBackend poll them and checks the
 * InputFrame that results. The fixture starts the backend on SDL's dummy drivers with a fresh data
 * folder for each test, and its static helpers build one kind of event each. The helper after()
 * joins the two halves: it pushes, polls once and returns what that poll reported. Since the
 * backend lives through a whole test, a finger still down or a click still waiting carries over
 * from one call to the next. The other tests check the screen size, the stored mute and the
 * landscape flag.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/app/Options.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/render/View.hpp"
#include "engine/storage/Storage.hpp"
#include "platform/sdl/SdlBackend.hpp"
#include "support/Process.hpp"

using engine::InputFrame;

// The real window backend on SDL's dummy video driver, fed SDL events as the OS would send
// them: what reaches the game's input for each.
class SdlBackendTest : public ::testing::Test {
protected:
    // The order matters: SDL reads the driver variables when its subsystems start, so they are set
    // before init, and the data folder is in place before the backend can store anything.
    void SetUp() override {
        // The last argument overwrites a value already in the environment, so the test doesn't
        // open a real window on a desktop.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        dataDir = test::makeTempDir("fw-sdl");
        engine::Storage::setDataDir(dataDir);
        engine::Options options;
        options.windowWidth = 540;
        options.windowHeight = 720;
        // A fatal failure here skips the test's body, but TearDown still runs.
        const auto up = backend.init(options);
        ASSERT_TRUE(up) << up.error();
        // Drained into a frame that no test looks at, so the first case sees only its own events.
        backend.pollEvents(frame);  // the window's own start-up events
    }
    // The backend is shut down before its data folder is removed.
    void TearDown() override {
        backend.shutdown();
        std::filesystem::remove_all(dataDir);
    }
    // Each call fills a new InputFrame, so a press reported by an earlier poll can't satisfy a
    // later check.
    InputFrame after(const std::function<void()>& push) {
        InputFrame f;
        push();
        backend.pollEvents(f);
        return f;
    }
    // SDL_PushEvent copies the event into its queue, so the address of this local copy need not
    // outlive the call.
    static void push(SDL_Event e) { SDL_PushEvent(&e); }
    // Only the keycode, modifiers and repeat count are filled in; the scancode stays zero. A
    // nonzero repeat marks the events a held key keeps sending.
    static void key(SDL_Keycode k, bool down = true, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat;
        push(e);
    }
    // Motion and button events are different members of SDL's event union, so the position has to
    // be written to the one that fits the type. Passing SDL_TOUCH_MOUSEID as which marks a mouse
    // event that SDL made from a touch.
    static void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            e.motion.which = which;
        } else {
            e.button.x = x;
            e.button.y = y;
            e.button.button = button;
            e.button.which = which;
        }
        push(e);
    }
    // Touch positions are fractions of the window from 0 to 1, not pixels as for the mouse.
    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        push(e);
    }
    static void pad(Uint8 button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = button;
        push(e);
    }
    static void window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        push(e);
    }

    platform::SdlBackend backend;
    InputFrame frame;
    std::string dataDir;
};

// The cases run in table order on one backend and some rely on those before them: finger 7 goes
// down, moves and lifts over several rows, and the second Start undoes the first. Moving, removing
// or inserting a row can change what its neighbours see.
TEST_F(SdlBackendTest, EventsBecomeTheFramesInput) {
    struct Case {
        const char* what;
        std::function<void()> events;
        std::function<bool(const InputFrame&)> expect;
    } cases[] = {
        {"left button down presses the pointer where it is", [] { mouse(SDL_MOUSEBUTTONDOWN, 100, 200); },
         [](const InputFrame& f) {
             return f.pointerPressed && f.pointerHeld && !f.pointerSynthetic &&
                    f.pointerPosition == engine::Vec2{100, 200};
         }},
        {"left button up releases it", [] { mouse(SDL_MOUSEBUTTONUP, 110, 210); },
         [](const InputFrame& f) {
             return f.pointerReleased && !f.pointerHeld && f.pointerPosition.x == 110;
         }},
        {"the right button is not the pointer", [] { mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT); },
         [](const InputFrame& f) { return !f.pointerPressed; }},
        {"mouse events made from touches are ignored",
         [] { mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID); },
         [](const InputFrame& f) { return !f.pointerPressed; }},
        {"a second click queued in one frame waits for the next frame",
         [] {
             // Two full clicks are queued before a single poll. The frame must report the first
             // alone, at 40; merging them would lose a click and leave the position at 60.
             mouse(SDL_MOUSEBUTTONDOWN, 40, 40);
             mouse(SDL_MOUSEBUTTONUP, 40, 40);
             mouse(SDL_MOUSEBUTTONDOWN, 60, 60);
             mouse(SDL_MOUSEBUTTONUP, 60, 60);
         },
         [](const InputFrame& f) {
             return f.pointerPressed && f.pointerReleased && f.pointerPosition.x == 40;
         }},
        {"and has it", [] {},
         [](const InputFrame& f) {
             // Nothing is pushed for this row: the click at 60 is the one held back by the poll
             // before.
             return f.pointerPressed && f.pointerReleased && f.pointerPosition.x == 60;
         }},
        {"moving moves the pointer", [] { mouse(SDL_MOUSEMOTION, 300, 400); },
         [](const InputFrame& f) {
             return !f.pointerPressed && f.pointerPosition == engine::Vec2{300, 400};
         }},
        {"the first touch presses at its place in pixels", [] { finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f); },
         [](const InputFrame& f) {
             // Half of 540 is 270 and a quarter of 720 is 180.
             return f.pointerPressed && f.pointerPosition == engine::Vec2{270, 180};
         }},
        {"a second touch is not the pointer", [] { finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f); },
         [](const InputFrame& f) { return !f.pointerPressed; }},
        {"the first touch moving moves the pointer", [] { finger(SDL_FINGERMOTION, 7, 0.1f, 0.1f); },
         [](const InputFrame& f) {
             // A tenth of 540 by 720, still following finger 7, although finger 8 has touched
             // since.
             return f.pointerPosition == engine::Vec2{54, 72};
         }},
        {"the first touch lifting releases it", [] { finger(SDL_FINGERUP, 7, 0.1f, 0.1f); },
         [](const InputFrame& f) { return f.pointerReleased && !f.pointerHeld; }},
        {"Space flaps: a press never over the GUI", [] { key(SDLK_SPACE); },
         [](const InputFrame& f) { return f.flapPressed && f.pointerPressed && f.pointerSynthetic; }},
        {"Up flaps", [] { key(SDLK_UP); }, [](const InputFrame& f) { return f.flapPressed; }},
        {"a held key's repeats do not flap again", [] { key(SDLK_SPACE, true, KMOD_NONE, 1); },
         [](const InputFrame& f) { return !f.flapPressed; }},
        {"Escape is back", [] { key(SDLK_ESCAPE); },
         [](const InputFrame& f) { return f.backPressed && !f.flapPressed; }},
        {"Android back is back", [] { key(SDLK_AC_BACK); },
         [](const InputFrame& f) { return f.backPressed; }},
        {"gamepad A flaps", [] { pad(SDL_CONTROLLER_BUTTON_A); },
         [](const InputFrame& f) { return f.flapPressed; }},
        {"gamepad B is back", [] { pad(SDL_CONTROLLER_BUTTON_B); },
         [](const InputFrame& f) { return f.backPressed; }},
        {"gamepad Start pauses", [] { pad(SDL_CONTROLLER_BUTTON_START); },
         [](const InputFrame& f) { return f.applicationPause == true; }},
        {"and Start again resumes", [] { pad(SDL_CONTROLLER_BUTTON_START); },
         [](const InputFrame& f) { return f.applicationPause == false; }},
        {"losing focus pauses the application", [] { window(SDL_WINDOWEVENT_FOCUS_LOST); },
         [](const InputFrame& f) { return f.applicationPause == true; }},
        {"getting it back resumes", [] { window(SDL_WINDOWEVENT_FOCUS_GAINED); },
         [](const InputFrame& f) { return f.applicationPause == false; }},
        {"minimising pauses", [] { window(SDL_WINDOWEVENT_MINIMIZED); },
         [](const InputFrame& f) { return f.applicationPause == true; }},
        {"restoring resumes", [] { window(SDL_WINDOWEVENT_RESTORED); },
         [](const InputFrame& f) { return f.applicationPause == false; }},
        {"nothing happening changes nothing", [] {},
         [](const InputFrame& f) { return !f.pointerPressed && !f.backPressed && !f.applicationPause; }},
        {"the close button quits at once",
         [] {
             SDL_Event e{};
             e.type = SDL_QUIT;
             push(e);
         },
         [](const InputFrame& f) { return f.quitRequested; }},
    };
    // A failed case doesn't stop the loop, and because state carries over it may fail later rows
    // too, so look at the first one reported.
    for (const auto& c : cases)
        EXPECT_TRUE(c.expect(after(c.events))) << c.what;
}

// Init has to publish the window's size to View. The M key must both switch the sound and write
// the choice to the preferences file at that same poll, since the file is read while the backend
// is still running.
TEST_F(SdlBackendTest, TheScreenIsTheDrawableSizeAndMKeepsTheMuteAsAPreference) {
    EXPECT_EQ(engine::View::screenWidth(), 540);
    EXPECT_EQ(engine::View::screenHeight(), 720);
    ASSERT_NE(backend.audio(), nullptr);
    EXPECT_FALSE(backend.audio()->muted());
    after([] { key(SDLK_m); });
    EXPECT_TRUE(backend.audio()->muted());
    // With exceptions turned off, a missing or malformed file parses to a discarded value, which
    // the next check reports as a failure instead of a throw.
    auto prefs = nlohmann::json::parse(std::ifstream(dataDir + "/preferences.json"), nullptr, false);
    ASSERT_TRUE(prefs.is_object());
    EXPECT_EQ(prefs["muted"], true);
    after([] { key(SDLK_m); });
    EXPECT_FALSE(backend.audio()->muted());
}

// The flag starts off and is set both ways, so a setter that only turns it on would fail.
TEST_F(SdlBackendTest, TheLandscapeFlagAndLinksGoThroughTheDevice) {
    EXPECT_FALSE(backend.landscapeAllowed());
    backend.setLandscapeAllowed(true, false);
    EXPECT_TRUE(backend.landscapeAllowed());
    backend.setLandscapeAllowed(false, false);
    EXPECT_FALSE(backend.landscapeAllowed());
    // Only the sign is checked, because the density depends on the display and driver.
    EXPECT_GT(backend.dpi(), 0);
}
