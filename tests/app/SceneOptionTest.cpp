/*
 * Starts the real game program without a window on the template named by --scene and judges the
 * run from outside, by its exit code, error text, scene dump and screenshot. Each test gives the
 * program a temporary data folder of its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/net/SdlPictureDecoder.hpp"
#include "support/Process.hpp"

namespace {
// With exceptions off, bad JSON parses to a discarded value, which is not an object, so a missing
// dump or object shows up as a readable string in the failed comparison.
std::string textOf(const std::string& out, const std::string& path) {
    auto j = nlohmann::json::parse(test::lastJsonLine(out), nullptr, false);
    if (!j.is_object()) return "(no scene dump)";
    for (const auto& o : j["objects"])
        if (o["path"] == path) return o.value("text", "(no text)");
    return "(no object)";
}
}  // namespace

TEST(SceneOption, ATemplateIsTheWholeSceneAndScriptedClicksReachItsButton) {
    const auto dir = test::makeTempDir("fw-scene-option");
    // The unnamed stream closes at the end of the statement, so the script is complete on disk
    // before the program starts.
    std::ofstream(dir + "/input.txt")
        << "0.1 click clickButton\n0.3 click caption\n0.5 flap\n0.6 tap 10 10\n";
    auto r = test::runGame({"--headless", "--fast", "--scene", "Prefabs/Dev/TestScene", "--seconds", "1",
                            "--input", dir + "/input.txt", "--data-dir", dir, "--dump-scene", "-",
                            "--screenshot", dir + "/shot.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The clicks on clickButton and on caption both count; the flap and the tap at 10 10 add
    // nothing.
    EXPECT_EQ(textOf(r.out, "TestScene/GUI/clickLabel"), "CLICKS: 2");
    EXPECT_EQ(textOf(r.out, "TestScene/GUI/clickButton"), "CLICK ME");
    std::ifstream in(dir + "/shot.png", std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto size = engine::PictureDecoder::headerSize(bytes);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 768);  // headless draws at the 768 × 1024 reference unless --window says otherwise
    EXPECT_EQ(size->height, 1024);
    std::filesystem::remove_all(dir);
}

TEST(SceneOption, AMissingTemplateIsAnErrorWithItsPath) {
    const auto dir = test::makeTempDir("fw-scene-option");
    auto r = test::runGame(
        {"--headless", "--fast", "--scene", "Prefabs/Dev/NoSuchScene", "--frames", "2", "--data-dir", dir});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("missing template \"Prefabs/Dev/NoSuchScene\""), std::string::npos) << r.err;
    std::filesystem::remove_all(dir);
}
