#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/sdl/BlendedRows.hpp"
#include "platform/sdl/SdlHandles.hpp"

// Our blend loop stands in for SDL's blit of blended art only where it gives the same pixels:
// here every source alpha, source value and target value is blended both ways.
namespace {

TEST(BlendedRows, EveryAlphaSourceAndTargetGivesSdlsPixels) {
    if (!platform::blendsAsSdl()) GTEST_SKIP() << "this SDL blends another way: its own blit stays";
    // A row per (alpha, source value); the target value runs along it, in every channel.
    constexpr int kWidth = 256, kHeight = 256 * 256;
    for (const Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
        platform::SurfacePtr from(
            SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
        platform::SurfacePtr to(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format));
        ASSERT_TRUE(from && to);
        std::vector<std::uint32_t> ours(static_cast<std::size_t>(kWidth) * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            auto* s =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(from->pixels) + y * from->pitch);
            auto* d =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to->pixels) + y * to->pitch);
            const auto alpha = static_cast<std::uint32_t>(y >> 8),
                       value = static_cast<std::uint32_t>(y & 255);
            for (int x = 0; x < kWidth; ++x) {
                const auto v = static_cast<std::uint32_t>(x);
                s[x] = alpha << 24 | value << 16 | (255 - value) << 8 | value;
                d[x] = v << 24 | v << 16 | (255 - v) << 8 | ((v * 7) & 255);
            }
            auto* o = &ours[static_cast<std::size_t>(y) * kWidth];
            std::copy(d, d + kWidth, o);
            // In runs of varied lengths, so that four-pixel steps and the pixels left over both count.
            for (int x = 0, run = 1 + y % 7; x < kWidth; x += run, run = run % 9 + 1)
                platform::blendRow(s + x, o + x, static_cast<std::size_t>(std::min(run, kWidth - x)));
        }
        SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_BLEND);
        ASSERT_EQ(SDL_BlitSurface(from.get(), nullptr, to.get(), nullptr), 0);
        std::size_t differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            const auto* d = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(to->pixels) + y * to->pitch);
            for (int x = 0; x < kWidth; ++x)
                differing += d[x] != ours[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
        }
        EXPECT_EQ(differing, 0u) << SDL_GetPixelFormatName(format);
    }
}

// Faded, into the window's format: every fade short of none (SDL blits unfaded art another way,
// blendRow's), every source alpha and target value, the source's colour varied with them.
TEST(BlendedRows, EveryFadeAlphaAndTargetGivesSdlsPixels) {
    if (!platform::blendsFadedAsSdl()) GTEST_SKIP() << "this SDL fades another way: its own blit stays";
    constexpr int kWidth = 256, kHeight = 256;  // a row per source alpha, the target value along it
    platform::SurfacePtr from(
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888));
    platform::SurfacePtr to(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888));
    ASSERT_TRUE(from && to);
    SDL_SetSurfaceBlendMode(from.get(), SDL_BLENDMODE_BLEND);
    std::vector<std::uint32_t> ours(static_cast<std::size_t>(kWidth) * kHeight);
    std::size_t differing = 0;
    for (int fade = 0; fade < 255; ++fade) {
        for (int y = 0; y < kHeight; ++y) {
            auto* s =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(from->pixels) + y * from->pitch);
            auto* d =
                reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(to->pixels) + y * to->pitch);
            const auto alpha = static_cast<std::uint32_t>(y),
                       value = static_cast<std::uint32_t>((y * 37 + fade) & 255);
            for (int x = 0; x < kWidth; ++x) {
                const auto v = static_cast<std::uint32_t>(x);
                s[x] = alpha << 24 | value << 16 | (255 - value) << 8 | ((value + v) & 255);
                d[x] = v << 16 | (255 - v) << 8 | ((v * 7) & 255);
            }
            auto* o = &ours[static_cast<std::size_t>(y) * kWidth];
            std::copy(d, d + kWidth, o);
            for (int x = 0, run = 1 + y % 7; x < kWidth; x += run, run = run % 9 + 1)
                platform::blendFadedRow(s + x, o + x, static_cast<std::size_t>(std::min(run, kWidth - x)),
                                        static_cast<std::uint8_t>(fade));
        }
        SDL_SetSurfaceAlphaMod(from.get(), static_cast<Uint8>(fade));
        ASSERT_EQ(SDL_BlitSurface(from.get(), nullptr, to.get(), nullptr), 0);
        for (int y = 0; y < kHeight; ++y) {
            const auto* d = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(to->pixels) + y * to->pitch);
            for (int x = 0; x < kWidth; ++x)
                differing +=
                    (d[x] & 0xffffff) !=
                    (ours[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] & 0xffffff);
        }
    }
    EXPECT_EQ(differing, 0u);
}

}  // namespace
