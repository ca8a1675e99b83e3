// Downloaded pictures are decoded and cut straight into their RGBA buffers: the pixels are the
// same as converting the decoded surface (and shrinking from an ARGB copy of the cut) would give.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/net/SdlPictureDecoder.hpp"
#include "platform/sdl/OutlineSurface.hpp"
#include "platform/sdl/ScaledSurface.hpp"
#include "support/Process.hpp"

namespace {
namespace fs = std::filesystem;

// The whole file as bytes; a file that can't be opened gives an empty vector.
std::vector<uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The surface as tightly packed R, G, B, A bytes, the layout the decoder's pictures are compared
// in. RGBA32 names that byte order on either endianness. A failed conversion gives an empty
// vector, which can't equal a picture with pixels.
std::vector<uint8_t> rgbaOf(SDL_Surface* surface) {
    platform::SurfacePtr rgba{SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0)};
    std::vector<uint8_t> out;
    if (!rgba) return out;
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* from =
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        // Copies only the visible part of each row and leaves out any padding up to the pitch,
        // which would otherwise shift the rows after it.
        out.insert(out.end(), from, from + row);
    }
    return out;
}

// A paletted PNG, which SDL_image decodes to an indexed surface.
fs::path writePalettedPng(const fs::path& dir) {
    platform::SurfacePtr s{SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 8, SDL_PIXELFORMAT_INDEX8)};
    const SDL_Color colours[4] = {
        {250, 20, 30, 255}, {10, 200, 60, 255}, {40, 50, 230, 255}, {255, 255, 0, 255}};
    SDL_SetPaletteColors(s->format->palette, colours, 0, 4);
    // Blocks three pixels wide and two high cycle through the four palette entries: x 7, y 5 gives
    // 2 + 2 = 4, so entry 0.
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w; ++x)
            static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = static_cast<uint8_t>((x / 3 + y / 2) % 4);
    const fs::path file = dir / "paletted.png";
    IMG_SavePNG(s.get(), file.string().c_str());
    return file;
}
}  // namespace

// Each file is decoded twice, by SDL_image directly as the reference and by the decoder from the
// file's bytes. The cuts are then rebuilt with plain SDL calls and compared byte for byte.
TEST(PictureDecoder, DecodesAndCutsPicturesOfEveryKindToTheirPlainConversion) {
    const fs::path source(FW_SOURCE_DIR);
    const fs::path dir = test::makeTempDir("fw-picture-decoder");
    const platform::SdlPictureDecoder decoder;
    for (const fs::path& file : {source / "bucket/thumbnails/flight.jpg",
                                 source / "assets/Icons/icon_256.png", writePalettedPng(dir)}) {
        SCOPED_TRACE(file.filename().string());
        platform::SurfacePtr loaded{IMG_Load(file.string().c_str())};
        ASSERT_TRUE(loaded) << IMG_GetError();
        const std::vector<uint8_t> bytes = readBytes(file);
        const engine::PictureResult whole = decoder.decode(bytes);
        // Fatal, as everything below reads through the result.
        ASSERT_TRUE(whole.ok()) << whole.error();
        EXPECT_EQ(whole->width, loaded->w);
        EXPECT_EQ(whole->height, loaded->h);
        EXPECT_TRUE(whole->rgba == rgbaOf(loaded.get()));

        // A cut of the middle, kept at its size and shrunk by about a third.
        const engine::PixelRect cut{whole->width / 5, whole->height / 6, whole->width / 2, whole->height / 2};
        // The same rectangle in SDL's type. For the 37 x 23 paletted picture it is 18 x 11 pixels
        // from x 7, y 3, inside the picture because a fifth or a sixth plus a half stays below
        // one.
        SDL_Rect area{cut.x, cut.y, cut.width, cut.height};
        platform::SurfacePtr part{
            SDL_CreateRGBSurfaceWithFormat(0, cut.width, cut.height, 32, SDL_PIXELFORMAT_RGBA32)};
        platform::SurfacePtr rgbaWhole{SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0)};
        // A surface with alpha blends by default, which would mix translucent pixels with the
        // empty target. Without blending all four channels are copied as they are.
        SDL_SetSurfaceBlendMode(rgbaWhole.get(), SDL_BLENDMODE_NONE);
        SDL_BlitSurface(rgbaWhole.get(), &area, part.get(), nullptr);
        // Asked for at the cut's own size, the result must be a plain copy with no resampling.
        const engine::Picture same = decoder.fit(*whole, cut, cut.width, cut.height);
        EXPECT_EQ(same.width, cut.width);
        EXPECT_TRUE(same.rgba == rgbaOf(part.get()));
        // Multiplied before dividing, so little is lost to rounding: 18 x 11 becomes 12 x 7.
        const int w = cut.width * 2 / 3, h = cut.height * 2 / 3;
        const engine::Picture smaller = decoder.fit(*whole, cut, w, h);
        // The reference takes the longer way, through an ARGB copy of the cut, and rgbaOf then
        // puts the channels back in the decoder's order.
        const platform::SurfacePtr expected =
            platform::downscaledSurface(platform::asArgb(part.get()).get(), w, h);
        ASSERT_TRUE(expected);
        EXPECT_EQ(smaller.width, w);
        EXPECT_EQ(smaller.height, h);
        EXPECT_TRUE(smaller.rgba == rgbaOf(expected.get()));
    }
}
