/*
 * Starts the real game as a child process over temporary data folders and judges it from outside,
 * by its exit code, its output and the files it leaves behind. Each test prepares a folder, runs
 * the program for a second or less of play and then reads the result. Covered are a first start
 * followed by a second one on the same folder, damaged save files, a relative data folder, and
 * JSON files nested deep enough to exhaust the stack. The folders are fresh for each case, so a
 * file found there came from the test or from its own runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "reliability/RunChecks.hpp"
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
    // The size agrees with the two bytes checked below, which are a length prefix of seven bits
    // per byte, low bits first. 0xC2 gives 0x42 = 66 with the continue bit set, and 0x01 adds 1 <<
    // 7 = 128, so 194 bytes of text follow the 2 prefix bytes: 196.
    ASSERT_EQ(bytes.size(), 196u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xC2);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0x01);

    auto second = test::runGame({"--headless", "--fast", "--seconds", "1", "--data-dir", dir});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    // If the path line is missing, path is npos, the largest value, and the EXPECT_LT below fails,
    // so that one comparison checks both presence and order.
    const auto path = second.out.find("LOAD DATA FROM: ");
    const auto notHere = second.out.find("should not be here?");
    ASSERT_NE(notHere, std::string::npos) << second.out;
    EXPECT_LT(path, notHere);
    // A start that just reads the save must leave it byte for byte as the first run wrote it.
    EXPECT_EQ(readBytes(save), bytes);
    fs::remove_all(dir);
}

TEST(StartUpProgram, ACorruptSaveFileStartsCleanly) {
    // An empty file, a cut-off one and one that has no valid form. The explicit count of 10 takes
    // the two prefix bytes and eight characters of text, although the prefix announces 194.
    for (const std::string& bad :
         {std::string(), std::string("\xC2\x01{\"score\":", 10), std::string("garbage")}) {
        const auto dir = test::makeTempDir("fw-corrupt");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the game starts. For the empty case the file still gets created.
        std::ofstream(fs::path(dir) / "gamesave.json", std::ios::binary) << bad;
        auto r = test::runGame({"--headless", "--fast", "--seconds", "1", "--data-dir", dir});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("kept it as gamesave.json.bad"), std::string::npos) << r.out;
        EXPECT_EQ(readBytes(fs::path(dir) / "gamesave.json").size(), 196u);
        // The damaged bytes must survive unchanged under the new name, while a full-sized fresh
        // save takes the old one.
        EXPECT_EQ(readBytes(fs::path(dir) / "gamesave.json.bad"), bad);
        fs::remove_all(dir);
    }
}

}  // namespace

TEST(StartUpProgram, TheSaveFilesPathIsLoggedInFullForARelativeDataFolder) {
    const fs::path cwd = test::makeTempDir("fw-start-cwd");
    const auto r = test::runProgram({"--headless", "--fast", "--seconds", "0.5", "--data-dir", "reldir"}, {}, cwd, 60);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // canonical resolves symbolic links in the temporary path, since the child may see its working
    // directory in resolved form. The newline in the search below proves that the logged path ends
    // there.
    const std::string full = (fs::canonical(cwd) / "reldir" / "gamesave.json").string();
    EXPECT_NE(r.out.find("LOAD DATA FROM: " + full + "\n"), std::string::npos) << r.out;
    fs::remove_all(cwd);
}

TEST(StartUpProgram, FilesNestedAHundredThousandLevelsDeepAreRefusedNotFollowedToACrash) {
    // Deep enough to overflow an 8 MB stack in a reader that recurses once per level.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Writes the length as the save file does, seven bits at a time with the high bit set while
    // more follow. For the 200000 characters of deep this gives 0xC0 0x9A 0x0C: 64 + 26 * 128 + 12
    // * 16384. The exit test comes after the append, so a length of zero would still yield one
    // byte.
    auto lengthPrefixed = [](const std::string& text) {
        std::string out;
        for (std::size_t n = text.size();; n >>= 7) {
            out += static_cast<char>((n & 0x7f) | (n > 0x7f ? 0x80 : 0));
            if (n <= 0x7f) break;
        }
        return out + text;
    };
    struct Case {
        const char* file;
        std::string text;
        bool window;  // the preferences are the window's
    } cases[] = {
        {"preferences.json", "{\"other\": " + deep + "}", true},
        {"gameservice.json", "{\"version\": 1, \"playerId\": " + deep + "}", false},
        {"store.json", "{\"version\": 1, \"purchases\": " + deep + "}", false},
        {"gamesave.json", lengthPrefixed(deep), false},
    };
    // The brackets balance, so nothing but the depth sets these files apart from ordinary JSON.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto dir = test::makeTempDir("fw-deep");
        std::ofstream(fs::path(dir) / c.file, std::ios::binary) << c.text;
        std::vector<std::string> args = {"--fast", "--seconds", "0.5", "--data-dir", dir};
        // The preferences case has to run with a window, or its file would not be put to the test;
        // the dummy SDL drivers below let that work on a machine with no display or sound.
        if (!c.window) args.insert(args.begin(), "--headless");
        const auto r =
            test::runProgram(args, {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"}, fs::path(dir), 60);
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        fs::remove_all(dir);
    }
}
