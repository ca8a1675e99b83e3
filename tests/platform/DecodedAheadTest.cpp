#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/scene/Templates.hpp"
#include "platform/sdl/ArtPreparer.hpp"
#include "platform/sdl/DecodedAhead.hpp"
#include "support/SamePixels.hpp"

// The launch picture's art is decoded while the window opens, shrunk once the scale is known,
// and handed to the art preparer wherever it got to: the preparer gives the same pixels as from
// the file, at a shrinking scale and at 1 (opaque art and art with alpha), told the scale or
// not; decoded pixels serve once, and a file that cannot be decoded is left for the preparer.
TEST(DecodedAhead, AdoptedArtIsPreparedAsFromItsFile) {
    const std::vector<std::string> sprites = {"Sprites/UI/Screens/Splash", "Sprites/UI/Logo"};
    for (const auto& [scale, told] : {std::pair{0.566f, true}, {1.0f, true}, {0.566f, false}}) {
        std::vector<std::pair<std::string, std::filesystem::path>> files;
        for (const std::string& s : sprites)
            files.emplace_back(s, engine::Templates::assetPath(s, ".png"));
        files.emplace_back("Sprites/Missing", engine::Templates::assetPath("Sprites/Missing", ".png"));
        platform::DecodedAhead ahead;
        ahead.start(files);
        if (told) {
            ahead.prepareAt(scale);
            // Time to get past decoding, so that shrinking is mostly what it hands over.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        }
        auto taken = ahead.take();
        EXPECT_LE(taken.decoded.size() + taken.prepared.size(), sprites.size());
        EXPECT_FALSE(taken.decoded.contains("Sprites/Missing") || taken.prepared.contains("Sprites/Missing"));
        if (!told) {
            EXPECT_TRUE(taken.prepared.empty());
        }

        platform::ArtPreparer preparer;
        preparer.adopt(std::move(taken.prepared), std::move(taken.decoded));
        for (const std::string& s : sprites) {
            const auto file = engine::Templates::assetPath(s, ".png");
            const auto fromFile = platform::ArtPreparer::prepare(file, scale);
            const auto adopted = preparer.need(s, file, scale);
            ASSERT_TRUE(adopted.surface) << s;
            EXPECT_TRUE(test::samePixels(fromFile.surface.get(), adopted.surface.get()))
                << s << " at " << scale;
            EXPECT_EQ(fromFile.opaque, adopted.opaque) << s;
            // Taken once: the next need reads the file again, to the same pixels.
            const auto again = preparer.need(s, file, scale);
            EXPECT_TRUE(test::samePixels(fromFile.surface.get(), again.surface.get())) << s;
        }
        const auto missing = preparer.need("Sprites/Missing", files.back().second, scale);
        EXPECT_FALSE(missing.usable());
        EXPECT_FALSE(missing.error.empty());
    }
}
