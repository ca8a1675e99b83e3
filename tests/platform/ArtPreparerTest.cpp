#include <gtest/gtest.h>

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/scene/Templates.hpp"
#include "platform/sdl/ArtPreparer.hpp"
#include "support/SamePixels.hpp"

// However the jobs go (asked for later, next or soon, needed by the caller before or while a
// thread has them in hand; with one thread, lowered or not, or with the cores shared, where a
// helper takes what is asked for next or soon and the rest waits for it), every picture comes
// out once and as from its file, and the preparer ends up idle.
TEST(ArtPreparer, EveryPictureComesOutAsFromItsFileHoweverItsJobsGo) {
    const std::vector<std::string> later = {"Sprites/Scenery/Clouds", "Sprites/UI/Logo",
                                            "Sprites/Scenery/Ground", "Sprites/UI/Panels/GameOver",
                                            "Sprites/UI/Buttons/Play"};
    const std::vector<std::string> next = {"Sprites/Scenery/Sky", "Sprites/Scenery/Hills",
                                           "Sprites/UI/Screens/Splash"};
    const std::vector<std::string> soon = {"Sprites/Scenery/Bushes"};
    const std::vector<std::string> needed = {"Sprites/Scenery/Hills", "Sprites/UI/Panels/GameOver"};
    constexpr float kScale = 0.566f;
    IMG_Init(IMG_INIT_PNG);
    const auto fileOf = [](const std::string& s) { return engine::Templates::assetPath(s, ".png"); };
    for (const auto& [background, shared] : {std::pair{false, false}, {true, false}, {true, true}}) {
        SCOPED_TRACE(shared ? "cores shared" : background ? "in the background" : "before the first frame");
        platform::ArtPreparer preparer;
        if (background) preparer.background();
        if (shared) preparer.shareCores();
        for (const std::string& s : later)
            preparer.request(s, fileOf(s), kScale);
        for (const std::string& s : next)
            preparer.requestNext(s, fileOf(s), kScale);
        for (const std::string& s : soon)
            preparer.request(s, fileOf(s), kScale, true);
        std::vector<std::string> all = later;
        all.insert(all.end(), next.begin(), next.end());
        all.insert(all.end(), soon.begin(), soon.end());
        for (const std::string& s : needed) {
            const auto now = preparer.need(s, fileOf(s), kScale);
            ASSERT_TRUE(now.surface) << s;
            EXPECT_TRUE(test::samePixels(platform::ArtPreparer::prepare(fileOf(s), kScale).surface.get(),
                                         now.surface.get()))
                << s;
        }
        for (int i = 0; i < 2000 && !preparer.idle(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(preparer.idle());
        for (const std::string& s : all) {
            auto taken = preparer.take(s);
            const bool wasNeeded = std::find(needed.begin(), needed.end(), s) != needed.end();
            // What the caller needed was its own: nothing is left of it to take.
            ASSERT_EQ(taken.has_value(), !wasNeeded) << s;
            if (!taken) continue;
            ASSERT_TRUE(taken->usable()) << s;
            const platform::SurfacePtr pixels =
                taken->surface ? std::move(taken->surface) : taken->packed.unpack();
            EXPECT_TRUE(test::samePixels(platform::ArtPreparer::prepare(fileOf(s), kScale).surface.get(),
                                         pixels.get()))
                << s;
            EXPECT_FALSE(preparer.take(s)) << s << " came out twice";
        }
    }
}
