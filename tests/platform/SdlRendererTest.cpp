#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/core/Time.hpp"
#include "engine/render/DrawList.hpp"
#include "engine/render/PictureSprite.hpp"
#include "engine/render/RenderCollector.hpp"
#include "engine/render/SpriteInfo.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Scene.hpp"
#include "engine/scene/Templates.hpp"
#include "platform/sdl/SdlHandles.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/sdl/SoftwareCanvas.hpp"
#include "support/AllocationCounter.hpp"

namespace {
using platform::SdlRenderer;

// SDL's software renderer on a surface in memory, as headless screenshots draw.
struct Surface {
    Surface(int w, int h) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        target.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
        renderer.reset(SDL_CreateSoftwareRenderer(target.get()));
        IMG_Init(IMG_INIT_PNG);
        drawing = std::make_unique<SdlRenderer>(renderer.get());
    }
    // The drawing holds a plain pointer to the SDL renderer, so it has to go first.
    ~Surface() { drawing.reset(); }
    // RGBA32 means the bytes lie in memory as R, G, B, A on either endianness, so 255, 0, 0 reads
    // as 0xff0000; alpha is dropped. Rows are stepped by pitch, which may exceed four bytes times
    // the width. The caller keeps x and y inside the surface.
    uint32_t at(int x, int y) const {
        const auto* row = static_cast<const uint8_t*>(target->pixels) + y * target->pitch;
        uint32_t rgb = 0;
        for (int i = 0; i < 3; ++i)
            rgb = (rgb << 8) | row[x * 4 + i];
        return rgb;
    }
    // Members are destroyed from the last to the first, so the surface outlives the renderer that
    // draws into it.
    platform::SurfacePtr target;
    platform::RendererPtr renderer;
    std::unique_ptr<SdlRenderer> drawing;
};

engine::DrawList listOf(int w, int h, std::vector<engine::DrawItem> items, float pixelsPerUnit = 1.5f) {
    engine::DrawList list;
    list.screenWidth = w;
    list.screenHeight = h;
    list.viewport = {{w * 0.5f, h * 0.5f}, {static_cast<float>(w), static_cast<float>(h)}};
    list.pixelsPerUnit = pixelsPerUnit;
    list.items = std::move(items);
    return list;
}

// Takes the top-left corner, while a draw item wants its centre: quad(8, 8, 48, 48) is centred on
// (32, 32) and covers pixels 8 to 55 both ways.
engine::DrawItem quad(float x, float y, float w, float h) {
    engine::DrawItem d;
    d.center = {x + w / 2, y + h / 2};
    d.size = {w, h};
    d.color = {1, 1, 1, 1};
    return d;
}

// Gives up after 2000 sleeps of 5 ms, at least ten seconds. The condition is asked once more at
// the end, so it must bear repeated calls.
bool waitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return done();
}
}  // namespace

TEST(SdlRendererPicture, APictureInMemoryDrawsItsSourceRectangleOnly) {
    // Four quadrants of 6 x 6: red, green / blue, white.
    engine::Picture p;
    p.width = p.height = 12;
    p.rgba.resize(12 * 12 * 4);
    const uint32_t colours[4] = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff};
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            // The row half counts two and the column half one: x = 7, y = 2 gives index 1, green.
            const uint32_t c = colours[(y >= 6) * 2 + (x >= 6)];
            uint8_t* px = &p.rgba[static_cast<std::size_t>(y * 12 + x) * 4];
            px[0] = static_cast<uint8_t>(c >> 16);
            px[1] = static_cast<uint8_t>(c >> 8);
            px[2] = static_cast<uint8_t>(c);
            px[3] = 255;
        }
    const auto picture = engine::PictureSprite::make(std::move(p));
    // The first three rectangles touch other colours, so sampling past their edge would tint the
    // border pixels; the last lies wholly inside the white quadrant.
    const struct {
        engine::PixelRect source;
        uint32_t expected;
    } cases[] = {{{0, 0, 6, 6}, 0xff0000}, {{6, 0, 6, 6}, 0x00ff00}, {{0, 6, 6, 6}, 0x0000ff},
                 {{7, 7, 4, 3}, 0xffffff}};
    for (const auto& c : cases) {
        Surface s(64, 64);
        engine::DrawItem item = quad(8, 8, 48, 48);  // stretched eightfold
        item.picture = picture.get();
        item.source = c.source;
        s.drawing->draw(listOf(64, 64, {item}));
        // The four outermost corner pixels and the middle: 8 is the first covered pixel, 8 + 48 -
        // 1 = 55 the last.
        for (auto [x, y] : {std::pair{8, 8}, {55, 8}, {8, 55}, {55, 55}, {32, 32}})
            EXPECT_EQ(s.at(x, y), c.expected) << c.source.x << "," << c.source.y << " at " << x << "," << y;
        EXPECT_NE(s.at(4, 4), c.expected);  // outside the quad: the background
    }
}

TEST(SdlRendererPicture, APictureMadeAtItsDrawnSizeIsUploadedAsItIsAndOneAtFullSizeIsShrunk) {
    // 200 x 100 of one grey, drawn where the art scale is a half (0.75 screen pixels a unit).
    const auto grey = [](int w, int h) {
        engine::Picture p;
        p.width = w;
        p.height = h;
        p.rgba.assign(static_cast<std::size_t>(w * h) * 4, 128);
        return p;
    };
    const auto ahead = engine::PictureSprite::make(grey(100, 50), 0.5f);
    const auto full = engine::PictureSprite::make(grey(200, 100));
    Surface s(128, 128);
    s.drawing->draw(listOf(128, 128, {}, 0.75f));  // learns the scale
    const auto& madeAhead = s.drawing->textures().picture(*ahead, {0, 0, 100, 50}, 1);
    EXPECT_EQ(madeAhead.width, 100);
    EXPECT_EQ(madeAhead.height, 50);
    const auto& shrunk = s.drawing->textures().picture(*full, {0, 0, 200, 100}, 1);
    EXPECT_EQ(shrunk.width, 100);
    EXPECT_EQ(shrunk.height, 50);
}

TEST(SdlRendererArt, PreparedArtDrawsWhatArtLoadedAtItsDrawDoesAndASizeChangeReplacesItOffTheFrame) {
    const std::string sky = "Sprites/Scenery/Sky";
    const engine::Vec2 native = engine::SpriteInfo::pixelSize(sky);
    ASSERT_GT(native.x, 200);
    // Drawn at half its size (0.75 screen pixels a unit, art at 1.5 a unit).
    const auto at = [&](float scale) {
        return quad(0, 0, std::round(native.x * scale), std::round(native.y * scale));
    };
    engine::DrawItem half = at(0.5f);
    half.sprite = &sky;
    const int w = static_cast<int>(half.size.x), h = static_cast<int>(half.size.y);

    Surface loadedAtDraw(w, h), prepared(w, h);
    prepared.drawing->prepareAllArt();
    prepared.drawing->draw(listOf(w, h, {}, 0.75f));  // learns the scale, starts preparing
    ASSERT_TRUE(waitUntil([&] { return prepared.drawing->textures().settled(); }));
    loadedAtDraw.drawing->draw(listOf(w, h, {half}, 0.75f));
    prepared.drawing->draw(listOf(w, h, {half}, 0.75f));
    // Equal sizes and formats give both surfaces the same pitch, so whole rows can be compared
    // byte for byte.
    EXPECT_EQ(std::memcmp(loadedAtDraw.target->pixels, prepared.target->pixels,
                          static_cast<std::size_t>(prepared.target->pitch) * h),
              0);
    EXPECT_EQ(prepared.drawing->textures().get(sky).width, w);

    // A third smaller: the next frame still draws the old texture, the new one follows.
    engine::DrawItem third = at(1.0f / 3);
    third.sprite = &sky;
    // 0.5 screen pixels a unit against art at 1.5 is the scale of one third.
    prepared.drawing->draw(listOf(w, h, {third}, 0.5f));
    EXPECT_EQ(prepared.drawing->textures().get(sky).width, w);
    ASSERT_TRUE(waitUntil([&] { return prepared.drawing->textures().settled(); }));
    prepared.drawing->draw(listOf(w, h, {third}, 0.5f));
    EXPECT_EQ(prepared.drawing->textures().get(sky).width, static_cast<int>(third.size.x));
}

// Textures beyond the budget that were not drawn for a while are released; art that was
// prepared ahead stays packed and draws the same when it comes back.
TEST(SdlRendererArt, AReleasedTextureComesBackFromItsPackedArtTheSame) {
    const std::string sky = "Sprites/Scenery/Sky";
    Surface s(64, 64);
    platform::TextureCache& cache = s.drawing->textures();
    s.drawing->prepareAllArt(1.0f);
    ASSERT_TRUE(waitUntil([&] { return cache.settled(); }));
    engine::DrawItem item = quad(0, 0, 64, 64);
    item.sprite = &sky;
    s.drawing->draw(listOf(64, 64, {item}));
    const std::vector<uint8_t> before(static_cast<uint8_t*>(s.target->pixels),
                                      static_cast<uint8_t*>(s.target->pixels) + s.target->pitch * 64);
    // Every sprite drawn once at full size: far more than the budget.
    const auto root = engine::Templates::assetRoot();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Sprites"))
        if (entry.path().extension() == ".png") {
            auto path = entry.path().lexically_relative(root).replace_extension().generic_string();
            if (path != sky) cache.get(path, 2);
        }
    ASSERT_GT(cache.bytes(), platform::TextureCache::kByteBudget);
    cache.release(3 + platform::TextureCache::kKeepFrames);
    EXPECT_LE(cache.bytes(), platform::TextureCache::kByteBudget);
    EXPECT_FALSE(cache.get(sky, 0).packed.empty());
    std::memset(s.target->pixels, 0, static_cast<std::size_t>(s.target->pitch) * 64);
    s.drawing->draw(listOf(64, 64, {item}));
    EXPECT_TRUE(cache.get(sky, 0).texture);
    EXPECT_EQ(std::memcmp(before.data(), s.target->pixels, before.size()), 0);
}

// Art drawn before the preparing thread had it (made on the drawing thread, never packed) is
// packed from its texture's own pixels when the budget lets it go, not read from its file
// again, and comes back as it was, opaque or not.
TEST(SdlRendererArt, ArtMadeAtItsFirstDrawComesBackAsItWasAfterItsRelease) {
    for (const std::string art : {"Sprites/Scenery/Sky", "Sprites/UI/Logo"}) {
        Surface s(64, 64);
        platform::TextureCache& cache = s.drawing->textures();
        cache.setScale(0.9f);
        const auto pixelsOf = [](const platform::TextureCache::Sprite& sprite) {
            std::vector<uint8_t> out;
            const SDL_Surface* view = sprite.pixels.get();
            if (!view) return out;
            for (int y = 0; y < view->h; ++y) {
                const auto* row = static_cast<const uint8_t*>(view->pixels) + y * view->pitch;
                out.insert(out.end(), row, row + view->w * 4);
            }
            return out;
        };
        const std::vector<uint8_t> before = pixelsOf(cache.get(art, 1));
        ASSERT_FALSE(before.empty()) << art;
        ASSERT_TRUE(cache.get(art, 1).packed.empty()) << art;
        s.drawing->prepareAllArt();
        ASSERT_TRUE(waitUntil([&] { return cache.settled(); }));
        const auto root = engine::Templates::assetRoot();
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Sprites"))
            if (entry.path().extension() == ".png") {
                auto path = entry.path().lexically_relative(root).replace_extension().generic_string();
                if (path != art) cache.get(path, 2);
            }
        ASSERT_GT(cache.bytes(), platform::TextureCache::kByteBudget);
        const uint64_t later = 3 + platform::TextureCache::kKeepFrames;
        cache.release(later);
        cache.handOver(later + 1);
        ASSERT_TRUE(waitUntil([&] { return cache.settled(); }));
        const platform::TextureCache::Sprite& back = cache.get(art, later + 2);
        EXPECT_FALSE(back.packed.empty()) << art;
        EXPECT_TRUE(pixelsOf(back) == before) << art;
    }
}

// Beyond the budget, art that the screen shown now has not drawn goes at once rather than
// after kKeepFrames; what it draws stays, and nothing goes while the cache is within budget.
TEST(SdlRendererArt, ArtNotDrawnSinceTheScreenCameUpGoesBeyondTheBudget) {
    const std::string sky = "Sprites/Scenery/Sky";
    Surface s(64, 64);
    platform::TextureCache& cache = s.drawing->textures();
    s.drawing->prepareAllArt(1.0f);
    ASSERT_TRUE(waitUntil([&] { return cache.settled(); }));
    const auto root = engine::Templates::assetRoot();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "Sprites"))
        if (entry.path().extension() == ".png")
            cache.get(entry.path().lexically_relative(root).replace_extension().generic_string(), 2);
    const platform::TextureCache::Sprite& drawn = cache.get(sky, 10);  // the new screen, from frame 10
    ASSERT_FALSE(drawn.packed.empty());  // prepared ahead: released in place, not erased
    const std::size_t all = cache.bytes();
    ASSERT_GT(all, platform::TextureCache::kByteBudget);
    cache.release(11);  // everything was drawn within kKeepFrames
    EXPECT_EQ(cache.bytes(), all);
    cache.release(11, 10);
    EXPECT_LE(cache.bytes(), platform::TextureCache::kByteBudget);
    EXPECT_LT(cache.bytes(), all);
    EXPECT_TRUE(drawn.texture);
    EXPECT_GE(cache.bytes(), drawn.bytes);
}

// Art wholly outside the window (scenery beside a picture that fills it, say) is neither made
// nor asked for, its corner rounded as it is drawn; art with a pixel in it, turned or not, is
// made and drawn there. Drawn changes and full redraws agree either way.
TEST(SdlRendererArt, ArtOutsideTheWindowIsNeverMadeAndArtWithAPixelInItIs) {
    constexpr int kWidth = 200, kHeight = 100;
    const std::string art = "Sprites/Scenery/Ground";  // opaque
    struct Case {
        const char* name;
        float x, y, angle;
        bool made;
        int seenX, seenY;  // a pixel it covers when made
    };
    const Case cases[] = {
        {"ends a pixel before the window begins", -101, 20, 0, false, 0, 40},
        {"one pixel in on the left", -99, 20, 0, true, 0, 40},
        {"begins where the window ends", 200, 20, 0, false, 199, 40},
        {"begins less than half a pixel before it ends, rounded away", 199.6f, 20, 0, false, 199, 40},
        {"one pixel in on the right", 199, 20, 0, true, 199, 40},
        {"begins below it", 50, 100, 0, false, 75, 99},
        {"one pixel in at the bottom", 50, 99, 0, true, 75, 99},
        {"turned, far outside", -200, 20, 30, false, 0, 40},
        {"turned, a corner in", -95, 20, 30, true, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::DrawItem item = quad(c.x, c.y, 100, 50);
        item.sprite = &art;
        item.angle = c.angle;
        const engine::DrawList list = listOf(kWidth, kHeight, {item});
        Surface changes(kWidth, kHeight), whole(kWidth, kHeight);
        changes.drawing->prepareAllArt(1.0f);
        changes.drawing->drawChanges(list);
        whole.drawing->draw(list);
        EXPECT_EQ(changes.drawing->textures().made(art), c.made);
        EXPECT_EQ(whole.drawing->textures().made(art), c.made);
        const engine::DrawList empty = listOf(kWidth, kHeight, {});
        Surface background(kWidth, kHeight);
        background.drawing->draw(empty);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                ASSERT_EQ(changes.at(x, y), whole.at(x, y)) << x << "," << y;
        if (c.seenX >= 0) {
            EXPECT_EQ(changes.at(c.seenX, c.seenY) != background.at(c.seenX, c.seenY), c.made);
        }
        if (!c.made) {
            // Not made ahead either: no texture once the preparing is done and looked through.
            ASSERT_TRUE(waitUntil([&] { return changes.drawing->textures().settled(); }));
            changes.drawing->drawChanges(list);
            EXPECT_FALSE(changes.drawing->textures().made(art));
        }
    }
}

// The art of a screen built hidden becomes textures after a frame, from what the preparing
// thread made, a little at a time; the screen's first frame then makes none of its own, and
// looking again at an unchanged scene allocates nothing.
TEST(SdlRendererArt, TheArtOfAHiddenScreenIsMadeAheadOfItsFirstFrame) {
    constexpr int kWidth = 489, kHeight = 652;
    engine::View::setScreen(kWidth, kHeight);
    engine::Time::reset();
    engine::Scene scene;
    engine::GameObject* menu = engine::Templates::instantiate(scene, "Prefabs/UI/PostGameMenu");
    ASSERT_TRUE(menu);
    menu->setActive(false);
    Surface s(kWidth, kHeight);
    platform::TextureCache& cache = s.drawing->textures();
    s.drawing->prepareAllArt(engine::View::pixelsPerUnit() / engine::SpriteInfo::pixelsPerUnit());
    ASSERT_TRUE(waitUntil([&] { return cache.settled(); }));
    // No time at all: one texture a call.
    s.drawing->makeAhead(scene, std::chrono::steady_clock::duration::zero());
    const std::size_t one = cache.bytes();
    EXPECT_GT(one, 0u);
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            s.drawing->draw(listOf(kWidth, kHeight, {}, engine::View::pixelsPerUnit()));
    };
    frames(10);
    s.drawing->makeAhead(scene, std::chrono::steady_clock::duration::zero());
    EXPECT_GT(cache.bytes(), one);
    frames(10);
    s.drawing->makeAhead(scene, std::chrono::seconds(1));  // the rest
    const std::size_t ahead = cache.bytes();
    frames(10);
    if (test::AllocationCounter::available()) {
        test::AllocationCounter::start();
        s.drawing->makeAhead(scene, std::chrono::seconds(1));
        EXPECT_EQ(test::AllocationCounter::stop(), 0u);
    }
    menu->setActive(true);
    engine::DrawList list;
    engine::RenderCollector().collect(scene, list);
    s.drawing->draw(list);
    EXPECT_EQ(cache.bytes(), ahead);
}

// While something else has the screen whole (a movie) the art's textures go, its packed art
// kept; they come back a few at a time, the last drawn first, and the screen draws the same.
TEST(SdlRendererArt, ArtLetGoWhileTheScreenIsCoveredComesBackAFewAtATimeAndDrawsTheSame) {
    constexpr int kWidth = 489, kHeight = 652;
    engine::View::setScreen(kWidth, kHeight);
    engine::Time::reset();
    engine::Scene scene;
    ASSERT_TRUE(engine::Templates::instantiate(scene, "Prefabs/UI/PostGameMenu"));
    Surface s(kWidth, kHeight);
    platform::TextureCache& cache = s.drawing->textures();
    s.drawing->prepareAllArt(engine::View::pixelsPerUnit() / engine::SpriteInfo::pixelsPerUnit());
    ASSERT_TRUE(waitUntil([&] { return cache.settled(); }));
    engine::DrawList list;
    engine::RenderCollector().collect(scene, list);
    s.drawing->draw(list);
    const std::string sky = "Sprites/Scenery/Sky";
    cache.get(sky, 1000);  // drawn last
    const std::size_t bytes = cache.bytes();
    const std::size_t size = static_cast<std::size_t>(s.target->pitch) * kHeight;
    const std::vector<uint8_t> before(static_cast<uint8_t*>(s.target->pixels),
                                      static_cast<uint8_t*>(s.target->pixels) + size);

    cache.releaseAll();
    EXPECT_EQ(cache.bytes(), 0u);  // all of it was prepared ahead, so kept packed
    EXPECT_TRUE(cache.restoring());
    // No time at all: one texture a call, the one drawn last first.
    EXPECT_FALSE(cache.restore(std::chrono::steady_clock::duration::zero()));
    EXPECT_TRUE(cache.get(sky, 0).texture);
    EXPECT_EQ(cache.bytes(), cache.get(sky, 0).bytes);
    int calls = 1;
    std::size_t made = cache.bytes();
    while (cache.restoring()) {
        cache.restore(std::chrono::steady_clock::duration::zero());
        EXPECT_GT(cache.bytes(), made);
        made = cache.bytes();
        ++calls;
    }
    EXPECT_GT(calls, 2);
    EXPECT_EQ(cache.bytes(), bytes);

    std::memset(s.target->pixels, 0, size);
    s.drawing->draw(list);
    EXPECT_EQ(cache.bytes(), bytes);  // nothing made at the draw
    EXPECT_EQ(std::memcmp(before.data(), s.target->pixels, size), 0);
}

// A frame of a screen that shows no change draws without one allocation of ours (the first
// frames load the art and rasterise the texts).
TEST(SdlRendererAllocation, ASteadyFrameOfEachScreenAllocatesNothing) {
    if (!test::AllocationCounter::available()) GTEST_SKIP() << "allocations are not counted under the sanitizers";
    for (const char* screen : {"Prefabs/UI/TitleMenu", "Prefabs/UI/ReadyOverlay", "Prefabs/UI/PostGameMenu",
                               "Prefabs/UI/AdMenu", "Prefabs/UI/ShopMenu", "Prefabs/UI/TobbinTVMenu"}) {
        engine::View::setScreen(489, 652);
        engine::Time::reset();
        engine::Scene scene;
        ASSERT_TRUE(engine::Templates::instantiate(scene, screen)) << screen;
        platform::SoftwareCanvas canvas(489, 652);
        for (int i = 0; i < 3; ++i)
            canvas.draw(scene);
        test::AllocationCounter::start();
        canvas.draw(scene);
        EXPECT_EQ(test::AllocationCounter::stop(), 0u) << screen;
        // As a window on the software renderer draws: a whole picture, then what changed.
        for (int i = 0; i < 3; ++i)
            canvas.drawChanges(scene);
        test::AllocationCounter::start();
        canvas.drawChanges(scene);
        EXPECT_EQ(test::AllocationCounter::stop(), 0u) << screen << ", drawing what changed";
    }
}

// Nor does SDL, beneath: its software renderer makes a surface for each copy it resamples with
// blending or a tint (a label's glyphs at a fractional size, a button's art), and a blit map for
// each surface whose tint state changed since its last copy (a glyph page drawn outlined in
// black, then filled in white). The screens drawn as a window's (XRGB) surface is, at sizes
// where their labels are fractional.
TEST(SdlRendererAllocation, ASteadyFrameOfEachScreenAllocatesNothingInSdlEither) {
    if (!test::AllocationCounter::available())
        GTEST_SKIP() << "allocations are not counted under the sanitizers";
    for (const auto& [w, h] : {std::pair{489, 652}, std::pair{652, 870}, std::pair{1920, 1080}})
        for (const char* screen : {"Prefabs/UI/TitleMenu", "Prefabs/UI/ReadyOverlay", "Prefabs/UI/GameHUD",
                                   "Prefabs/UI/PostGameMenu", "Prefabs/UI/AdMenu", "Prefabs/UI/ShopMenu",
                                   "Prefabs/UI/TobbinTVMenu"}) {
            SCOPED_TRACE(std::string(screen) + " at " + std::to_string(w) + "x" + std::to_string(h));
            engine::View::setScreen(w, h);
            engine::Time::reset();
            engine::Scene scene;
            ASSERT_TRUE(engine::Templates::instantiate(scene, screen));
            platform::SoftwareCanvas canvas(w, h, SDL_PIXELFORMAT_RGB888);
            for (int i = 0; i < 3; ++i)
                canvas.draw(scene);
            test::AllocationCounter::start();
            canvas.draw(scene);
            test::AllocationCounter::stop();
            EXPECT_EQ(test::AllocationCounter::mallocs(), 0u);
        }
}

// The software renderer draws a mirrored sprite from a mirrored texture made once; it must be
// the picture SDL's own mirroring of the texture gives, opaque or not, copied or resampled.
TEST(SdlRendererMirror, AMirroredSpriteDrawsAsSdlMirrorsIt) {
    const std::string sky = "Sprites/Scenery/Sky", hint = "Sprites/UI/TapHint";
    struct Case {
        const std::string* sprite;
        bool flipX, flipY;
        float scale;  // of the drawn size to the texture's
    };
    // The sky reaches past the picture's edges; 0.5 and 1.3 are resampled, the rest copied.
    const Case cases[] = {{&sky, true, false, 1},      {&sky, false, true, 1},     {&sky, true, true, 0.5f},
                          {&hint, true, true, 1},      {&hint, true, false, 0.7f}, {&hint, false, true, 1.3f},
                          {&hint, false, true, 1.004f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.sprite + (c.flipX ? " x" : "") + (c.flipY ? " y" : "") + " " +
                     std::to_string(c.scale));
        Surface drawn(300, 300), expected(300, 300);
        auto& sprite = expected.drawing->textures().get(*c.sprite);
        ASSERT_TRUE(sprite.texture);
        const float w = std::round(static_cast<float>(sprite.width) * c.scale);
        const float h = std::round(static_cast<float>(sprite.height) * c.scale);
        engine::DrawItem d = quad(10, 10, w, h);
        d.sprite = c.sprite;
        d.flipX = c.flipX;
        d.flipY = c.flipY;
        drawn.drawing->draw(listOf(300, 300, {d}));
        for (int frame = 0; frame < 2; ++frame)  // the mirrored texture is made, then reused
            drawn.drawing->draw(listOf(300, 300, {d}));

        SDL_Renderer* r = expected.renderer.get();
        SDL_SetRenderDrawColor(r, 0x30, 0x4d, 0x78, 255);
        SDL_RenderClear(r);
        SDL_Texture* t = sprite.texture.get();
        SDL_SetTextureBlendMode(t, sprite.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const bool exact = std::fabs(w - static_cast<float>(sprite.width)) <= 1 &&
                           std::fabs(h - static_cast<float>(sprite.height)) <= 1;
        SDL_SetTextureScaleMode(t, exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
        const SDL_Rect clip{0, 0, 300, 300};
        SDL_RenderSetClipRect(r, &clip);
        const SDL_FRect dst{10, 10, exact ? static_cast<float>(sprite.width) : w,
                            exact ? static_cast<float>(sprite.height) : h};
        const int flip = (c.flipX ? SDL_FLIP_HORIZONTAL : 0) | (c.flipY ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(r, t, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        SDL_RenderFlush(r);
        SDL_RenderFlush(drawn.renderer.get());
        int wrong = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                wrong += drawn.at(x, y) != expected.at(x, y);
        EXPECT_EQ(wrong, 0);
    }
}
