#include <gtest/gtest.h>

#include "engine/scene/Templates.hpp"
#include "game/GameMain.hpp"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    game::registerComponents();
    engine::Templates::setAssetRoot(std::filesystem::path(FW_SOURCE_DIR) / "assets");
    return RUN_ALL_TESTS();
}
