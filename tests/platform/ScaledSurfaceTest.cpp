#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/scene/Templates.hpp"
#include "platform/sdl/ArtPreparer.hpp"
#include "platform/sdl/OutlineSurface.hpp"
#include "platform/sdl/ScaledSurface.hpp"
#include "support/SamePixels.hpp"

// Pictures are shrunk from what the PNG decodes to (RGB for opaque art, RGBA swapped in place
// for the rest) without first copying them to ARGB: the result is the same as from the copy.
TEST(ScaledSurface, ArtShrinksTheSameReadAsDecodedAsFromAnArgbCopy) {
    for (const char* sprite : {"Sprites/Scenery/Sky", "Sprites/UI/Screens/Splash", "Sprites/UI/Logo",
                               "Sprites/UI/Panels/GameOver"}) {
        const auto file = engine::Templates::assetPath(sprite, ".png");
        platform::SurfacePtr decoded{IMG_Load(file.string().c_str())};
        ASSERT_TRUE(decoded) << sprite;
        const platform::SurfacePtr argb = platform::asArgb(decoded.get());
        constexpr float kScale = 3.0f / 7;
        const int w = static_cast<int>(std::round(static_cast<float>(decoded->w) * kScale));
        const int h = static_cast<int>(std::round(static_cast<float>(decoded->h) * kScale));
        const platform::SurfacePtr fromCopy = platform::downscaledSurface(argb.get(), w, h);
        EXPECT_TRUE(test::samePixels(fromCopy.get(), platform::downscaledSurface(decoded.get(), w, h).get()))
            << sprite;
        // Shrunk in two halves at once (a frame waits for it): the same pixels.
        EXPECT_TRUE(
            test::samePixels(fromCopy.get(), platform::downscaledSurface(decoded.get(), w, h, true).get()))
            << sprite;
        const platform::ArtPreparer::Prepared prepared = platform::ArtPreparer::prepare(file, kScale);
        ASSERT_TRUE(prepared.surface) << sprite;
        EXPECT_TRUE(test::samePixels(fromCopy.get(), prepared.surface.get())) << sprite;
        EXPECT_EQ(prepared.opaque, decoded->format->format == SDL_PIXELFORMAT_RGB24) << sprite;
    }
}
