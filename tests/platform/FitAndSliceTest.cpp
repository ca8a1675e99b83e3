#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/RenderCollector.hpp"
#include "engine/render/View.hpp"
#include "engine/scene/Templates.hpp"
#include "engine/ui/Image.hpp"
#include "platform/sdl/SoftwareCanvas.hpp"
#include "support/Harness.hpp"
#include "support/Process.hpp"

using engine::Json;
using engine::View;

// What the software path draws (the same code as the window): text kept inside its box, and
// nine-slice panels whose rims keep their width however the panel is stretched.
class FitAndSlice : public ::testing::Test {
protected:
    FitAndSlice() { View::setScreen(kWidth, kHeight); }
    ~FitAndSlice() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void build(const std::string& json) {
        const auto built =
            engine::Templates::tryInstantiateData(*h.scene, Json::parse(json), nullptr, "test");
        ASSERT_TRUE(built) << built.error();
    }
    // Renders the scene on a black background and keeps the picture for pixel reads.
    void render() {
        h.frame();
        platform::SoftwareCanvas canvas(kWidth, kHeight);
        const auto ready = canvas.ready();
        ASSERT_TRUE(ready) << ready.error();
        canvas.draw(*h.scene);
        const std::string file = dir + "/shot.png";
        const auto saved = canvas.savePng(file);
        ASSERT_TRUE(saved) << saved.error();
        picture.reset(IMG_Load(file.c_str()));
        ASSERT_TRUE(picture);
        converted.reset(SDL_ConvertSurfaceFormat(picture.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_TRUE(converted);
    }
    // Red + green + blue of a pixel, 0 to 765.
    int brightness(int x, int y) const {
        const auto* p = static_cast<const Uint8*>(converted->pixels) + y * converted->pitch + x * 4;
        return p[0] + p[1] + p[2];
    }
    // Anything drawn over the black background (the panels' dark ink included).
    bool drawn(int x, int y) const { return brightness(x, y) > 24; }
    // Lit pixels left and right of the columns [left, right].
    int drawnOutside(int left, int right) const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if ((x < left || x > right) && drawn(x, y)) ++n;
        return n;
    }
    std::pair<int, int> drawnSpan(int y) const {
        int first = -1, last = -1;
        for (int x = 0; x < kWidth; ++x)
            if (drawn(x, y)) {
                if (first < 0) first = x;
                last = x;
            }
        return {first, last};
    }
    void fresh() {
        h.scene = std::make_unique<engine::Scene>();
        build(R"({"name": "camera", "components": [{"type": "Camera", "backgroundColor": "#000000"}]})");
    }

    // 3:4, the reference aspect: one world unit is half a pixel, the world centre at (192, 256).
    static constexpr int kWidth = 384, kHeight = 512;
    struct FreeSurface {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, FreeSurface> picture, converted;
    std::string dir = test::makeTempDir("fw-fit");
    test::SceneHarness h;
};

TEST_F(FitAndSlice, TextTooLongForItsBoxIsDrawnSmallerInsideIt) {
    // A box 300 world units wide is 150 pixels here, centred: columns 117 to 267.
    for (const char* type : {"TextLabel", "Text"}) {
        fresh();
        build(std::string(R"({"name": "t", "space": "gui", "components": [{"type": ")") + type +
              R"(", "text": "THANKS FOR WATCHING!", "fontSize": 60, "color": "#ffffff", "size": [300, 70]}]})");
        render();
        EXPECT_EQ(drawnOutside(192 - 77, 192 + 77), 0) << type;
        int widest = 0;
        for (int y = 0; y < kHeight; ++y) {
            const auto [first, last] = drawnSpan(y);
            if (first >= 0) widest = std::max(widest, last - first);
        }
        EXPECT_GT(widest, 100) << type << ": shrunk further than it had to, or not drawn";
    }
}

TEST_F(FitAndSlice, ANineSlicePanelKeepsItsRimWidthWhenStretched) {
    // Down the middle column: from the panel's top edge to the first pixel of its light inside.
    const auto rim = [&](const char* size, const char* slice) {
        fresh();
        build(std::string(R"({"name": "p", "space": "gui", "components": [{"type": "Image",
            "sprite": "Sprites/UI/Panels/Message", "size": )") + size + R"(, "slice": )" + slice + "}]}");
        render();
        int y = 0;
        while (y < kHeight && !drawn(kWidth / 2, y)) ++y;
        const int top = y;
        while (y < kHeight && brightness(kWidth / 2, y) < 600) ++y;
        return y - top;
    };
    const int native = rim("[600, 400]", "[0, 0]");
    ASSERT_GT(native, 2);
    EXPECT_NEAR(rim("[600, 900]", "[60, 62]"), native, 1);  // stretched to more than twice the height
    EXPECT_NEAR(rim("[600, 250]", "[60, 62]"), native, 1);  // squeezed
    EXPECT_GT(rim("[600, 900]", "[0, 0]"), native * 1.8);   // what a plain stretch does

    fresh();
    build(R"({"name": "p", "space": "gui", "components": [{"type": "Image",
        "sprite": "Sprites/UI/Panels/Message", "size": [900, 200], "slice": [60, 62]}]})");
    engine::RenderCollector collector;
    engine::DrawList list;
    collector.collect(*h.scene, list);
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_NEAR(list.items[0].sliceFraction.x, 0.1f, 1e-4);
    EXPECT_NEAR(list.items[0].slicePixels.x, 30, 0.01);  // 60 units at half a pixel each
    EXPECT_NEAR(list.items[0].slicePixels.y, 31, 0.01);
}
