/*
 * Draws the same items twice, with the renderer's shortcuts off and on, and asks for equal
 * colours; the drawing without them is the reference. Two tests build draw lists by hand, one of
 * sprites and one of texts, and draw them into plain memory surfaces, a fresh pair for each case
 * and format. The last flies the real game on two software canvases, where the shortcuts also have
 * to work together with partial redraws.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameMain.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/core/Time.hpp"
#include "engine/net/Http.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/GameObject.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "engine/ui/Text.hpp"
#include "game/controller/Game.hpp"
#include "platform/sdl/SdlHandles.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/sdl/SoftwareCanvas.hpp"
#include "support/GameFrame.hpp"
#include "support/Process.hpp"

// The software renderer's shortcuts (opaque art in the target's format, no fills under opaque
// art, copies split into opaque, mixed and empty parts, resampling and turning done in buffers
// of ours) must draw what SDL's own calls draw, pixel for pixel, on a window's surface (XRGB)
// and on a headless one (RGBA).
namespace {
using platform::SdlRenderer;

// RGBA32 names an order of bytes in memory, while RGB888 is a 32-bit value whose top byte is
// unused, so on a little-endian machine its bytes are B, G, R and the unused one. Both take four
// bytes a pixel with the colour in the first three, which the comparisons below rely on; a format
// added here must do the same.
constexpr Uint32 kFormats[] = {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_RGB888};

// A std::string, so that the traces can join it to a case's name with +.
std::string formatName(Uint32 format) {
    return SDL_GetPixelFormatName(format);
}

// A renderer that draws into a surface in memory, whose pixels can be read back directly. The
// dummy video driver is asked for so that no display is needed.
struct Surface {
    Surface(int w, int h, Uint32 format, bool shortcuts) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        target.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format));
        renderer.reset(SDL_CreateSoftwareRenderer(target.get()));
        IMG_Init(IMG_INIT_PNG);
        drawing = std::make_unique<SdlRenderer>(renderer.get());
        drawing->setShortcuts(shortcuts);
        drawing->setTarget(target.get());
    }
    // The drawing was made from the SDL renderer, so it goes first, while that is still there.
    ~Surface() { drawing.reset(); }
    // Keep this order of members: they are destroyed from the last to the first, so the SDL
    // renderer goes before the surface it draws into.
    platform::SurfacePtr target;
    platform::RendererPtr renderer;
    std::unique_ptr<SdlRenderer> drawing;
};

// Pixels whose colour differs: the first three bytes of each are the colour in both formats.
std::size_t differing(const SDL_Surface* a, const SDL_Surface* b) {
    // Both surfaces must have the same size, as only a's is looked at. Each row is found by its
    // own surface's pitch, since the two may be padded differently; x then steps through bytes,
    // four to a pixel.
    std::size_t n = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* p = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
        const auto* q = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w * 4; x += 4)
            n += p[x] != q[x] || p[x + 1] != q[x + 1] || p[x + 2] != q[x + 2];
    }
    return n;
}

// The viewport covers the whole window: for 420 by 320 its centre is (210, 160) and its size (420,
// 320). The items point to their sprite names and texts without owning them, so those must outlive
// the list.
engine::DrawList listOf(int w, int h, std::vector<engine::DrawItem> items) {
    engine::DrawList list;
    list.screenWidth = w;
    list.screenHeight = h;
    list.viewport = {{w * 0.5f, h * 0.5f}, {static_cast<float>(w), static_cast<float>(h)}};
    list.pixelsPerUnit = 1.5f;
    list.items = std::move(items);
    return list;
}

// Takes the top left corner, while an item wants its centre: 420 by 320 at (0, 0) gets the centre
// (210, 160). Only the address of the path is kept, so pass a named string; one made from a
// literal in the call would be gone before the drawing.
engine::DrawItem sprite(const std::string& path, float x, float y, float w, float h) {
    engine::DrawItem d;
    d.sprite = &path;
    d.center = {x + w / 2, y + h / 2};
    d.size = {w, h};
    d.color = {1, 1, 1, 1};
    return d;
}
}  // namespace

TEST(DrawShortcuts, EachKindOfCopyDrawsWhatSdlsOwnCallDraws) {
    const std::string sky = "Sprites/Scenery/Sky", hills = "Sprites/Scenery/Hills",
                      hint = "Sprites/UI/TapHint", puff = "Sprites/FX/Exhaust",
                      plane = "Sprites/Player/Fly_1", fade = "Sprites/UI/Screens/FadeBlack";
    constexpr int kW = 420, kH = 320;
    // Sizes of the art as the renderer keeps it, to draw it texel for texel.
    Surface probe(kW, kH, SDL_PIXELFORMAT_RGBA32, false);
    // Sizes are asked of one renderer and used for both formats and both settings, so each pair of
    // drawings gets the same numbers. At exactly this size a copy needs no resampling; the cases
    // that want resampling multiply it, by 0.5 or 1.3 for instance.
    const auto size = [&](const std::string& path) {
        auto& s = probe.drawing->textures().get(path);
        return std::pair{static_cast<float>(s.width), static_cast<float>(s.height)};
    };
    const auto [skyW, skyH] = size(sky);
    const auto [hillsW, hillsH] = size(hills);
    const auto [hintW, hintH] = size(hint);
    const auto [puffW, puffH] = size(puff);
    const auto [planeW, planeH] = size(plane);
    // Takes the item by value and returns the changed copy, so the backdrop shared by many cases
    // stays as it is.
    const auto with = [](engine::DrawItem d, auto change) {
        change(d);
        return d;
    };
    // Starts 7 pixels left of the window and 5 above it, so even the plain copy is cut at two
    // edges.
    const engine::DrawItem backdrop = sprite(sky, -7, -5, skyW, skyH);
    struct Case {
        const char* name;
        std::vector<engine::DrawItem> items;
    };
    // Items are drawn in the order listed, later ones on top. Where the sky itself is faded, the
    // hills go down first, so that the blend has a varied picture under it and not one flat
    // colour, over which a misplaced pixel might not show.
    const std::vector<Case> cases = {
        {"opaque art copied, the bars' colours under it", {backdrop}},
        {"opaque art short of the edges", {sprite(sky, 30, 20, skyW, skyH)}},
        {"opaque art faded",
         {sprite(hills, 0, 0, hillsW, hillsH), with(backdrop, [](auto& d) { d.color.a = 0.5f; })}},
        {"opaque art tinted",
         {with(backdrop,
               [](auto& d) {
                   // Red, green and blue get three different factors, so mixing up two channels
                   // would show. The two target formats store them in different orders.
                   d.color = {0.5f, 0.8f, 1, 1};
               })}},
        {"opaque art mirrored", {with(backdrop, [](auto& d) { d.flipX = true; })}},
        {"opaque art mirrored and faded",
         {sprite(hills, 0, 0, hillsW, hillsH), with(backdrop,
                                                    [](auto& d) {
                                                        // Flipped vertically here and horizontally in the
                                                        // case before, so that both axes are covered.
                                                        d.flipY = true;
                                                        d.color.a = 0.7f;
                                                    })}},
        {"opaque art resampled", {sprite(sky, 5, 5, skyW * 0.5f, skyH * 0.4f)}},
        {"mixed art copied over opaque art", {backdrop, sprite(hills, -40, 60, hillsW, hillsH)}},
        {"mixed art faded and tinted",
         {backdrop, with(sprite(hills, -40, 60, hillsW, hillsH),
                         [](auto& d) {
                             d.color = {0.9f, 0.6f, 0.8f, 0.6f};
                         })}},
        {"mixed, small and turned art faded, untinted",
         {backdrop, with(sprite(hills, -40, 60, hillsW, hillsH), [](auto& d) { d.color.a = 0.55f; }),
          with(sprite(hint, 20, 30, hintW, hintH), [](auto& d) { d.color.a = 0.3f; }),
          with(sprite(plane, 150, 120, planeW, planeH),
               [](auto& d) {
                   // The list fades a large piece of art, a small one and a turned one by
                   // different amounts, leaving their colours alone; the case before has fade and
                   // tint together.
                   d.angle = 17.5f;
                   d.color.a = 0.6f;
               })}},
        {"mixed art tinted",
         {backdrop, with(sprite(hills, -40, 60, hillsW, hillsH), [](auto& d) { d.color.g = 0.5f; })}},
        {"mixed art mirrored",
         {backdrop, with(sprite(hills, -40, 60, hillsW, hillsH), [](auto& d) { d.flipX = true; })}},
        {"mixed art resampled, faded, half off the edge",
         {backdrop, sprite(hint, 20, 30, hintW * 0.6f, hintH * 0.6f),
          with(sprite(puff, 100.3f, 200.6f, puffW * 0.55f, puffH * 0.55f), [](auto& d) { d.color.a = 0.4f; }),
          sprite(puff, -8.5f, 100.2f, puffW * 0.7f, puffH * 0.7f),
          sprite(hint, 380, 250, hintW * 1.3f, hintH * 1.3f)}},
        {"small mixed art copied whole, over opaque art and off the edge",
         {backdrop, sprite(hint, 20, 30, hintW, hintH), sprite(hint, -15, 250, hintW, hintH),
          sprite(plane, 360, 10, planeW, planeH)}},
        {"art turned",
         {backdrop, with(sprite(plane, 150.4f, 120.7f, planeW, planeH), [](auto& d) { d.angle = 23.1f; })}},
        {"art turned by small steps, as a plane tilts, some of it off the edge",
         [&] {
             // Sixteen planes, a little further right, down and round each time: from (-40, -30)
             // at -35 degrees to (399.5, 325.5) at 31.75. The first ones cross the top left corner
             // and the last starts below the 320 rows of the window. The angle changes sign
             // between the eighth and the ninth, from -3.85 to 0.6, and the odd steps put the
             // planes at varying fractions of a pixel.
             std::vector<engine::DrawItem> items{backdrop};
             for (int k = 0; k < 16; ++k)
                 items.push_back(with(sprite(plane, -40.0f + 29.3f * static_cast<float>(k),
                                             -30.0f + 23.7f * static_cast<float>(k), planeW, planeH),
                                      [k](auto& d) { d.angle = -35.0f + 4.45f * static_cast<float>(k); }));
             return items;
         }()},
        {"art turned the other way, faded and tinted",
         {backdrop, with(sprite(plane, 150, 120, planeW, planeH),
                         [](auto& d) {
                             // A negative angle, with red left whole while green, blue and alpha
                             // are all lowered, so turning, tinting and fading have to work in one
                             // copy.
                             d.angle = -31.7f;
                             d.color = {1, 0.7f, 0.7f, 0.5f};
                         })}},
        {"art turned and mirrored",
         {backdrop, with(sprite(plane, 150, 120, planeW, planeH),
                         [](auto& d) {
                             // The order of the two matters: art mirrored after it was turned
                             // would lean the other way.
                             d.angle = 12.5f;
                             d.flipX = true;
                         })}},
        {"art turned over the edge",
         {backdrop, with(sprite(plane, -30, 280, planeW, planeH), [](auto& d) { d.angle = 41; })}},
        {"art turned a quarter",
         {backdrop, with(sprite(plane, 150, 120, planeW, planeH), [](auto& d) { d.angle = 90; })}},
        {"art turned and resampled",
         {backdrop,
          with(sprite(plane, 150, 120, planeW * 0.8f, planeH * 0.8f), [](auto& d) { d.angle = 8; })}},
        {"one colour, faded over opaque art",
         {backdrop, with(sprite(fade, 0, 0, kW, kH), [](auto& d) { d.color.a = 0.4f; })}},
        {"one colour covering all, art over it",
         {backdrop, sprite(fade, 0, 0, kW, kH), sprite(hills, -40, 60, hillsW, hillsH)}},
    };
    for (const Uint32 format : kFormats)
        for (const Case& c : cases) {
            SCOPED_TRACE(formatName(format) + ": " + c.name);
            // New for each case, so no texture, buffer or pixel of one case can hide or cause a
            // difference in the next.
            Surface plain(kW, kH, format, false), fast(kW, kH, format, true);
            // Twice: the buffers and textures made at the first draw are reused at the second.
            for (int frame = 0; frame < 2; ++frame) {
                plain.drawing->draw(listOf(kW, kH, c.items));
                fast.drawing->draw(listOf(kW, kH, c.items));
                // SDL may queue drawing commands, so both queues are run before the pixels are
                // read; otherwise the comparison could see surfaces that are not finished.
                SDL_RenderFlush(plain.renderer.get());
                SDL_RenderFlush(fast.renderer.get());
                ASSERT_EQ(differing(fast.target.get(), plain.target.get()), 0u) << "frame " << frame;
            }
        }
}

// Labels (glyph by glyph) and texts (whole), at whole and fractional sizes: resampled in a buffer
// of ours, and copied from views of their pages in the tint of each pass, they must be what
// SDL's own copies draw, and so in a picture letterboxed inside the window, whose edge cuts
// some off.
TEST(DrawShortcuts, EachKindOfTextDrawsWhatSdlsOwnCallsDraw) {
    const std::string sky = "Sprites/Scenery/Sky";
    constexpr int kW = 420, kH = 320;
    // The items below point to these texts, so they have to live until the last case is drawn.
    // Their contents are set here once and shared by all the cases.
    engine::Text plain, outlined, wrapped;
    plain.setText("Score 1234");
    outlined.setText("Tap when ready!");
    outlined.outlineColor = {0.18f, 0.11f, 0.24f, 1};
    wrapped.setText("A longer line that wraps in its box");
    wrapped.font = "Fonts/ComicNeue-Bold";
    wrapped.outlineColor = {0.1f, 0.2f, 0.6f, 1};
    // The position is the item's centre here, not the top left corner that sprite() takes. The
    // size is left at its default, and a case that needs a box to wrap in sets it afterwards.
    const auto text = [](engine::DrawItem::Kind kind, const engine::Text& t, float x, float y, float pixels) {
        engine::DrawItem d;
        d.kind = kind;
        d.text = &t;
        d.center = {x, y};
        d.color = {1, 1, 1, 1};
        d.fontPixels = pixels;
        return d;
    };
    const auto label = [&](const engine::Text& t, float x, float y, float pixels) {
        return text(engine::DrawItem::Kind::Label, t, x, y, pixels);
    };
    const auto with = [](engine::DrawItem d, auto change) {
        change(d);
        return d;
    };
    // Returns a change to hand to with(), or to call directly on an item inside a longer change.
    // It captures its numbers by value, as it is called after outline() has returned. The colour
    // of the outline is not set here: it belongs to the Text.
    const auto outline = [](float pixels, engine::Vec2 shadow) {
        return [=](engine::DrawItem& d) {
            d.outlinePixels = pixels;
            d.shadowPixels = shadow;
        };
    };
    // Reaches from (-7, -5) to (433, 335), past all four edges of the 420 by 320 window, so each
    // text lies over art wherever it is.
    const engine::DrawItem backdrop = sprite(sky, -7, -5, 440, 340);
    struct Case {
        const char* name;
        std::vector<engine::DrawItem> items;
        float inset = 0;  // of the picture inside the window, left and right
    };
    const std::vector<Case> cases = {
        {"a label at a whole size", {backdrop, label(plain, 200, 100, 36)}},
        {"a label at a fractional size", {backdrop, label(plain, 200.3f, 100.6f, 37.4f)}},
        {"outlined with a shadow, whole and fractional",
         {backdrop, with(label(outlined, 210, 80, 48), outline(3, {2, 3})),
          with(label(outlined, 210, 200, 50.7f), outline(3.2f, {2.5f, 3.5f}))}},
        {"tinted and faded, one after the other",
         {backdrop,
          with(label(plain, 150, 60, 31.3f),
               [](auto& d) {
                   // The same text at the same size comes three times in this case: tinted, then
                   // faded, and at the end, after an outlined label in yet another tint, with its
                   // colour untouched. A tint left behind on shared glyphs by an earlier item
                   // would show in a later one.
                   d.color = {1, 0.4f, 0.2f, 1};
               }),
          with(label(plain, 150, 130, 31.3f), [](auto& d) { d.color.a = 0.55f; }),
          with(label(outlined, 220, 190, 44.6f),
               [&](auto& d) {
                   // with() takes a single change, so the outline is applied by calling it on the
                   // item here, next to the colour.
                   outline(2.6f, {0, 3})(d);
                   d.color = {0.9f, 0.9f, 0.3f, 0.7f};
               }),
          label(plain, 150, 260, 31.3f)}},
        {"over the window's edges",
         {backdrop, with(label(outlined, 20, 10, 52.5f), outline(3, {2, 2})),
          with(label(outlined, 400, 310, 47.2f), outline(3, {2, 2}))}},
        {"across the edge of a letterboxed picture",
         {backdrop, with(label(outlined, 70, 150, 45.5f), outline(3, {2, 2})), label(plain, 350, 230, 33.3f)},
         50},
        {"a label turned",
         {backdrop, with(label(outlined, 200, 150, 40.5f),
                         [&](auto& d) {
                             outline(2, {1, 2})(d);
                             d.angle = 9;
                         })}},
        {"texts whole and fractional, outlined and wrapped",
         {backdrop, with(text(engine::DrawItem::Kind::Text, outlined, 200, 60, 40), outline(3, {2, 3})),
          with(text(engine::DrawItem::Kind::Text, wrapped, 210.4f, 170.2f, 27.6f),
               [&](auto& d) {
                   // Of the texts in this case only this one gets a box, 300 wide, to wrap its
                   // longer line in.
                   outline(2.3f, {1.5f, 2.5f})(d);
                   d.size = {300, 120};
               }),
          with(text(engine::DrawItem::Kind::Text, plain, 30, 300, 35.5f),
               [](auto& d) { d.color.a = 0.6f; })}},
    };
    for (const Uint32 format : kFormats)
        for (const Case& c : cases) {
            SCOPED_TRACE(formatName(format) + ": " + c.name);
            Surface plainSdl(kW, kH, format, false), fast(kW, kH, format, true);
            engine::DrawList list = listOf(kW, kH, c.items);
            // Only the width shrinks; the centre stays where it was. With an inset of 50 the
            // picture is 420 - 100 = 320 wide around x = 210, so it spans 50 to 370. That case has
            // labels centred at 70 and 350, 20 pixels inside either edge, so that the edge can cut
            // them. With an inset of 0 nothing changes.
            list.viewport.size.x -= 2 * c.inset;
            // The first frame has to make what the texts need; the second can use what is already
            // there, and must look the same.
            for (int frame = 0; frame < 2; ++frame) {
                plainSdl.drawing->draw(list);
                fast.drawing->draw(list);
                SDL_RenderFlush(plainSdl.renderer.get());
                SDL_RenderFlush(fast.renderer.get());
                ASSERT_EQ(differing(fast.target.get(), plainSdl.target.get()), 0u) << "frame " << frame;
            }
        }
}

// The real game flown by the autopilot from the title on, upright and wide: every frame drawn
// with the shortcuts, redrawn where it changed as a window does, is SDL's own full picture.
TEST(DrawShortcuts, EachFrameOfAFlightIsWhatSdlsOwnCallsDraw) {
    namespace fs = std::filesystem;
    const auto settings =
        engine::Settings::load(fs::path(FW_SOURCE_DIR) / "config/settings.json", std::nullopt);
    ASSERT_TRUE(settings) << settings.error();
    const std::string dir = test::makeTempDir("fw-draw-shortcuts");
    const struct { int w, h; } sizes[] = {{652, 870}, {1280, 720}};
    // Two formats by two sizes make four flights, each from a new scene, a reset clock and an
    // empty data directory, so that none depends on what an earlier one stored.
    for (const Uint32 format : kFormats)
        for (const auto& size : sizes) {
            SCOPED_TRACE(formatName(format) + " " + std::to_string(size.w) + "x" + std::to_string(size.h));
            fs::remove_all(dir);
            fs::create_directories(dir);
            engine::Storage::setDataDir(dir);
            engine::View::setScreen(size.w, size.h);
            engine::Time::reset();
            engine::Scene scene;
            const engine::GameHooks hooks = app::hooks();
            hooks.buildScene(scene);
            // The plain canvas redraws everything each frame, while the fast one takes the
            // shortcuts and also redraws only what changed. A difference can thus come from
            // either; the DrawChanges tests look at partial redraws without such a reference.
            platform::SoftwareCanvas plain(size.w, size.h, format, false), fast(size.w, size.h, format, true);
            engine::InputFrame input;
            // Kept for the whole flight, so the Game found here has to live as long as the loop.
            game::Game* game = scene.findByPathSuffix("Game")->getComponent<game::Game>();
            int flying = 0;
            for (int frame = 0; frame < 60 * 7; ++frame) {
                input.beginFrame();
                hooks.autopilot(scene, input);
                test::gameFrame(scene, input);
                // An error in one partial redraw can stay in the picture for later frames, so the
                // comparison is made after each frame and stops at the first that differs. That is
                // the one to look into.
                fast.drawChanges(scene);
                plain.draw(scene);
                const auto a = fast.pixels(), b = plain.pixels();
                // Checked before the loop, which reads b at indices that run up to the size of a.
                ASSERT_EQ(a.size(), b.size());
                std::size_t wrong = 0;
                // Steps by whole pixels and skips the fourth byte, which holds alpha in one format
                // and nothing in the other.
                for (std::size_t i = 0; i < a.size(); i += 4)
                    wrong += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
                ASSERT_EQ(wrong, 0u) << "frame " << frame;
                flying += game->gameHUD != nullptr;
            }
            // Of the 420 frames more than 60 must have had the HUD, or the flight itself was
            // hardly compared.
            EXPECT_GT(flying, 60) << "the autopilot did not fly";
        }
    fs::remove_all(dir);
}
