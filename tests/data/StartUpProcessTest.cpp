#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/Process.hpp"

namespace {
namespace fs = std::filesystem;

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The real program: the save file and the embedded bucket's tuning file at start.
TEST(StartUpProgram, FirstStartWritesTheSaveFileAndTheSecondReadsIt) {
    const auto dir = test::makeTempDir("fw-start");
    auto first = test::runGame({"--headless", "--fast", "--seconds", "1", "--data-dir", dir});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const fs::path save = fs::path(dir) / "gamesave.json";
    EXPECT_NE(first.out.find("LOAD DATA FROM: " + save.string()), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("should not be here?"), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("COULDN'T DOWNLOAD GAME DATA"), std::string::npos) << first.out;
    const std::string bytes = readBytes(save);
    ASSERT_EQ(bytes.size(), 196u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xC2);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0x01);

    auto second = test::runGame({"--headless", "--fast", "--seconds", "1", "--data-dir", dir});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const auto path = second.out.find("LOAD DATA FROM: ");
    const auto notHere = second.out.find("should not be here?");
    ASSERT_NE(notHere, std::string::npos) << second.out;
    EXPECT_LT(path, notHere);
    EXPECT_EQ(readBytes(save), bytes);
    fs::remove_all(dir);
}

TEST(StartUpProgram, ACorruptSaveFileStartsCleanly) {
    for (const std::string& bad :
         {std::string(), std::string("\xC2\x01{\"score\":", 10), std::string("garbage")}) {
        const auto dir = test::makeTempDir("fw-corrupt");
        std::ofstream(fs::path(dir) / "gamesave.json", std::ios::binary) << bad;
        auto r = test::runGame({"--headless", "--fast", "--seconds", "1", "--data-dir", dir});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("kept it as gamesave.json.bad"), std::string::npos) << r.out;
        EXPECT_EQ(readBytes(fs::path(dir) / "gamesave.json").size(), 196u);
        EXPECT_EQ(readBytes(fs::path(dir) / "gamesave.json.bad"), bad);
        fs::remove_all(dir);
    }
}

}  // namespace
