#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Templates.hpp"
#include "platform/sdl/ArtPreparer.hpp"
#include "platform/sdl/DecodedAhead.hpp"

namespace {
bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(a->pixels) + y * a->pitch,
                        static_cast<const uint8_t*>(b->pixels) + y * b->pitch,
                        static_cast<std::size_t>(a->w) * 4) != 0)
            return false;
    return true;
}
}  // namespace

// The launch picture's art is decoded while the window opens and handed to the art preparer:
// what it makes of those pixels is what it makes of the file, at a shrinking scale and at 1
// (opaque art and art with alpha); the pixels serve once, and a file that cannot be decoded
// is left for the preparer to report.
TEST(DecodedAhead, AdoptedArtIsPreparedAsFromItsFile) {
    const std::vector<std::string> sprites = {"Sprites/UI/Screens/Splash", "Sprites/UI/Logo"};
    for (const float scale : {0.566f, 1.0f}) {
        std::vector<std::pair<std::string, std::filesystem::path>> files;
        for (const std::string& s : sprites)
            files.emplace_back(s, engine::Templates::assetPath(s, ".png"));
        files.emplace_back("Sprites/Missing", engine::Templates::assetPath("Sprites/Missing", ".png"));
        platform::DecodedAhead ahead;
        ahead.start(files);
        auto decoded = ahead.take();
        EXPECT_EQ(decoded.size(), sprites.size());
        EXPECT_FALSE(decoded.contains("Sprites/Missing"));

        platform::ArtPreparer preparer;
        preparer.adopt(std::move(decoded));
        for (const std::string& s : sprites) {
            const auto file = engine::Templates::assetPath(s, ".png");
            const auto fromFile = platform::ArtPreparer::prepare(file, scale);
            const auto adopted = preparer.need(s, file, scale);
            ASSERT_TRUE(adopted.surface) << s;
            EXPECT_TRUE(samePixels(fromFile.surface.get(), adopted.surface.get())) << s << " at " << scale;
            EXPECT_EQ(fromFile.opaque, adopted.opaque) << s;
            // Taken once: the next need reads the file again, to the same pixels.
            const auto again = preparer.need(s, file, scale);
            EXPECT_TRUE(samePixels(fromFile.surface.get(), again.surface.get())) << s;
        }
        const auto missing = preparer.need("Sprites/Missing", files.back().second, scale);
        EXPECT_FALSE(missing.usable());
        EXPECT_FALSE(missing.error.empty());
    }
}
