#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/GameMain.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/storage/Storage.hpp"
#include "game/sdk/AppsFlyerLayer.hpp"
#include "game/sdk/FlurryController.hpp"
#include "game/sdk/SDKHandler.hpp"
#include "game/social/SocialManager.hpp"
#include "support/Harness.hpp"
#include "support/Process.hpp"

namespace test {

// The shipped settings, a fresh data folder, facades without adapters, a fresh scene and a
// log capture: what every outside-service test starts from.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto settings = engine::Settings::load(
            std::filesystem::path(FW_SOURCE_DIR) / "config/settings.json", std::nullopt);
        ASSERT_TRUE(settings) << settings.error();
        dataDir = makeTempDir("fw-services");
        engine::Storage::setDataDir(dataDir);
        resetFacades();
        engine::Log::startCapture();
    }
    void TearDown() override {
        resetFacades();  // adapters finish their writes before the folder goes
        harness.scene.reset();
        engine::Log::stopCapture();
        std::filesystem::remove_all(dataDir);
    }
    static void resetFacades() {
        app::uninstallServices();
    }
    // Lines captured so far that contain the text.
    static int logLinesWith(const std::string& text) {
        int n = 0;
        for (const auto& line : engine::Log::captured())
            n += line.find(text) != std::string::npos;
        return n;
    }

    SceneHarness harness;
    std::filesystem::path dataDir;
};

}  // namespace test
