#include <gtest/gtest.h>

#include <memory>

#include "app/GameMain.hpp"
#include "engine/core/Context.hpp"
#include "engine/core/Identity.hpp"
#include "engine/scene/Templates.hpp"

namespace {
// Every test runs in a program context of its own, made before its fixture and ended after
// it, so no state passes from one test to the next whatever their order.
class ContextPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        _context = std::make_unique<engine::Context>();
        engine::Identity::current() = app::identity();
        app::registerComponents();
        engine::Templates::setAssetRoot(std::filesystem::path(FW_SOURCE_DIR) / "assets");
    }
    void OnTestEnd(const ::testing::TestInfo&) override { _context.reset(); }
    std::unique_ptr<engine::Context> _context;
};
}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ContextPerTest);
    return RUN_ALL_TESTS();
}
