/*
 * Tests how the save record is kept on disk: JSON text behind a length prefix of seven bits per
 * byte, lowest bits first. A load takes the main file if it can be read, otherwise the last good
 * copy, otherwise a new record, and the unreadable file is set aside. A save goes through a
 * temporary file and then refreshes the copy. The manager holds its record in static state, so a
 * test simulates a restart with reset() followed by loadData().
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>

#include "engine/core/Log.hpp"
#include "engine/storage/Storage.hpp"
#include "game/data/GameSave.hpp"
#include "game/data/GameSaveManager.hpp"
#include "support/Process.hpp"

namespace {
namespace fs = std::filesystem;
using game::GameSave;
using game::GameSaveManager;

// Compared byte for byte, so the order of the keys and the absence of spaces matter.
// dateCapReached is not among them because it is not saved.
const std::string kNewRecordText =
    R"({"score":0,"hasRemovedAds":false,"hasShownApptentive":false,"hasShownAdInTitleMenu":false,)"
    R"("hasShownAdInGameOverZone":false,"hasShownAdInVideoLoadZone":false,"hasShownRateUs":false,"rewardCap":3})";

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}
// A full disk for as long as it lives: no file of this process may grow past a few bytes.
// Folder permissions would not do: the tests may run as root.
class DiskFull {
public:
    DiskFull() {
        // Ignoring the signal must come before the limit is lowered: by default it ends the
        // process. The destructor undoes the two in reverse order for the same reason.
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead
        getrlimit(RLIMIT_FSIZE, &_old);
        rlimit small = _old;
        // Lowers the soft limit alone. The hard limit stays as it was, so the old value can be put
        // back without special rights. 16 bytes is far less than any record needs.
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~DiskFull() {
        setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _old{};
    void (*_oldHandler)(int) = nullptr;
};
// A short text behind its one-byte length prefix.
std::string framed(const std::string& text) {
    // Holds for texts up to 127 bytes. From 128 on, the top bit would be set and would announce a
    // further prefix byte.
    return static_cast<char>(text.size()) + text;
}

class SaveFile : public ::testing::Test {
protected:
    // The folder is set before anything can load or save, and the manager is reset so that no
    // record from an earlier test survives. Capturing starts last, so the log holds what the test
    // itself causes.
    void SetUp() override {
        dir = test::makeTempDir("fw-save");
        engine::Storage::setDataDir(dir);
        GameSaveManager::reset();
        engine::Log::startCapture();
    }
    void TearDown() override {
        engine::Log::stopCapture();
        GameSaveManager::reset();
        fs::remove_all(dir);
    }
    fs::path file() const { return fs::path(dir) / "gamesave.json"; }
    std::vector<std::string> log() const { return engine::Log::captured(); }

    std::string dir;
};

TEST_F(SaveFile, AFirstStartWritesTheNewRecordAs196BytesBeginningC201) {
    GameSaveManager::loadData();
    const std::string bytes = readBytes(file());
    // The text is 194 bytes long and the prefix two. 194 is 66 + 128, so the first byte is 66 with
    // the top bit set, 0xC2, and the second is the remaining 1.
    ASSERT_EQ(bytes.size(), 196u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0xC2);
    EXPECT_EQ(static_cast<uint8_t>(bytes[1]), 0x01);
    EXPECT_EQ(bytes.substr(2), kNewRecordText);
    ASSERT_TRUE(GameSaveManager::isInit());
    EXPECT_EQ(*GameSaveManager::gameSave(), GameSave{});
    const auto lines = log();
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0], "LOAD DATA FROM: " + file().string());
    for (const auto& l : lines)
        EXPECT_EQ(l.find("should not be here?"), std::string::npos);
}

TEST_F(SaveFile, ASecondStartReadsBackTheRecordWritten) {
    GameSaveManager::loadData();
    GameSave changed;
    changed.score = 42;
    changed.hasShownAdInGameOverZone = true;
    changed.rewardCap = 1;
    GameSaveManager::setGameSave(changed);
    ASSERT_TRUE(GameSaveManager::saveData());
    GameSaveManager::reset();
    // Starting again drops the lines of the first load, so the exact comparison below sees the
    // second load alone.
    engine::Log::startCapture();
    GameSaveManager::loadData();
    // Despite its wording, the second line belongs to an ordinary load of an existing file. A
    // first start must not log it.
    EXPECT_EQ(log(), (std::vector<std::string>{"LOAD DATA FROM: " + file().string(), "should not be here?"}));
    EXPECT_EQ(*GameSaveManager::gameSave(), changed);
}

TEST_F(SaveFile, MissingKeysKeepTheirInitialValuesAndExtraKeysAreIgnored) {
    struct Case {
        const char* json;
        int32_t score;
        int32_t rewardCap;
    };
    for (const Case& c : {Case{R"({"score":7})", 7, 3},
                          Case{R"({"score":8,"rewardCap":1,"colour":"red"})", 8, 1}, Case{"{}", 0, 3}}) {
        auto s = GameSave::parseJSonToGameSave(c.json);
        ASSERT_TRUE(s) << c.json;
        EXPECT_EQ(s->score, c.score) << c.json;
        EXPECT_EQ(s->rewardCap, c.rewardCap) << c.json;
        EXPECT_FALSE(s->hasRemovedAds);
    }
}

TEST_F(SaveFile, TextOf127BytesTakesOnePrefixByteAnd128TakeTwo) {
    // {"score":N} padded through an ignored key to the wanted length.
    for (const std::size_t length : {127u, 128u, 16383u, 16384u}) {
        std::string text = R"({"score":5,"pad":")";
        // The 2 leaves room for the closing quote and brace, so the whole text comes out at
        // exactly the wanted length.
        text += std::string(length - text.size() - 2, 'x') + "\"}";
        ASSERT_EQ(text.size(), length);
        std::string prefix;
        // Builds the prefix independently of the code under test: seven bits at a time, with the
        // top bit set on all but the last byte. 127 gives 7f, 128 gives 80 01, and 16384 gives 80
        // 80 01.
        for (std::size_t n = length;; n >>= 7) {
            if (n < 0x80) {
                prefix += static_cast<char>(n);
                break;
            }
            prefix += static_cast<char>((n & 0x7f) | 0x80);
        }
        EXPECT_EQ(prefix.size(), length < 128 ? 1u : length < 16384 ? 2u : 3u);
        auto s = GameSave::decodeFile(prefix + text);
        ASSERT_TRUE(s) << length;
        EXPECT_EQ(s->score, 5);
    }
    GameSave big;
    // The largest 32-bit score checks that no digit is lost. The text stays between 128 and 16383
    // bytes, hence the two prefix bytes below.
    big.score = 2147483647;
    const std::string bytes = GameSave::encodeFile(big);
    EXPECT_EQ(bytes.size(), GameSave::parseGameSaveToJSon(big).size() + 2);
    EXPECT_EQ(GameSave::decodeFile(bytes), big);
}

TEST_F(SaveFile, EveryUnreadableFileIsSetAsideAndTheGameStartsWithAValidFile) {
    const std::string good = GameSave::encodeFile(GameSave{});
    const std::string text = good.substr(2);
    // Damage to the prefix, to the text and to the JSON inside it. The prefix ff 01 claims 127 +
    // 128 = 255 bytes where 194 follow. Six prefix bytes are more than a 32-bit length can need,
    // which is five at most.
    const struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"truncated text", good.substr(0, 100)},
        {"prefix only", good.substr(0, 2)},
        {"prefix cut in half", good.substr(0, 1)},
        {"not JSON", framed("hello")},
        {"zero-length text", std::string(1, '\0')},
        {"prefix longer than the file", std::string("\xff\x01") + text},
        {"JSON that is not an object", framed("[]")},
        {"wrong type", framed(R"({"score":"ten"})")},
        {"invalid UTF-8", framed("{\"a\":\"\xff\"}")},
        {"prefix of six bytes", std::string("\x80\x80\x80\x80\x80\x01")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSaveManager::reset();
        // A copy left by an earlier round would be restored, and the branch that starts a new
        // record would not be reached.
        fs::remove(fs::path(dir) / "gamesave.json.bak");
        writeBytes(file(), c.bytes);
        engine::Log::startCapture();
        GameSaveManager::loadData();
        ASSERT_TRUE(GameSaveManager::isInit());
        EXPECT_EQ(*GameSaveManager::gameSave(), GameSave{});
        EXPECT_EQ(readBytes(file()), good);
        // The damaged bytes are kept unchanged, and the bad file of the previous round is
        // replaced.
        EXPECT_EQ(readBytes(fs::path(dir) / "gamesave.json.bad"), c.bytes);
        const auto lines = log();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_NE(lines[2].find("kept it as gamesave.json.bad and started a new record"), std::string::npos)
            << lines[2];
    }
}

TEST_F(SaveFile, ABadMainFileFallsBackToTheLastGoodCopy) {
    GameSaveManager::loadData();
    // A score unlike the initial 0 tells a restored copy from a new record.
    GameSaveManager::gameSave()->score = 99;
    GameSaveManager::saveData();
    const std::string saved = readBytes(file());
    EXPECT_EQ(readBytes(fs::path(dir) / "gamesave.json.bak"), saved);
    writeBytes(file(), saved.substr(0, 50));
    GameSaveManager::reset();
    engine::Log::startCapture();
    GameSaveManager::loadData();
    EXPECT_EQ(GameSaveManager::gameSave()->score, 99);
    // The main file is repaired as well, so the next start reads it directly.
    EXPECT_EQ(readBytes(file()), saved);
    ASSERT_EQ(log().size(), 3u);
    EXPECT_NE(log()[2].find("restored the last good copy"), std::string::npos) << log()[2];
}

TEST_F(SaveFile, AnInterruptedWriteLeavesTheOldOrTheNewRecord) {
    GameSaveManager::loadData();
    const std::string oldBytes = readBytes(file());
    GameSave next;
    next.score = 12;
    const std::string newBytes = GameSave::encodeFile(next);
    // Cut before the rename: the half-written temporary file is beside the old one.
    writeBytes(fs::path(dir) / "gamesave.json.tmp", newBytes.substr(0, 40));
    GameSaveManager::reset();
    GameSaveManager::loadData();
    EXPECT_EQ(*GameSaveManager::gameSave(), GameSave{});
    EXPECT_EQ(readBytes(file()), oldBytes);
    // Cut after the rename, before the backup followed: the new record is read.
    writeBytes(file(), newBytes);
    GameSaveManager::reset();
    GameSaveManager::loadData();
    EXPECT_EQ(*GameSaveManager::gameSave(), next);
}

TEST_F(SaveFile, AWriteThatFailsIsLoggedAndTheOldFileStays) {
    GameSaveManager::loadData();
    const std::string oldBytes = readBytes(file());
    GameSaveManager::gameSave()->score = 5;
    {
        // The inner block ends the limit before the checks, which may have to write output of
        // their own.
        DiskFull full;
        EXPECT_FALSE(GameSaveManager::saveData());
    }
    EXPECT_EQ(readBytes(file()), oldBytes);
    for (const auto& entry : fs::directory_iterator(dir))  // no temporary file is left behind
        EXPECT_TRUE(entry.path().filename() == "gamesave.json" || entry.path().filename() == "gamesave.json.bak")
            << entry.path();
    // Searching from position 0 makes this a test of how the line begins; the reason after the
    // colon depends on the system.
    EXPECT_EQ(log().back().rfind("GameSave write failed: ", 0), 0u) << log().back();
}

TEST_F(SaveFile, ContinuesCountDownAndAreSavedAtOnce) {
    GameSaveManager::loadData();
    const auto zero = std::chrono::system_clock::time_point{};
    // The allowance goes from 3 to 2 to 1. Each step is already in the file when the call returns,
    // and no moment is noted while continues remain.
    for (int expected : {2, 1}) {
        GameSaveManager::rewardedAdShown();
        EXPECT_EQ(GameSaveManager::gameSave()->rewardCap, expected);
        EXPECT_EQ(GameSaveManager::gameSave()->dateCapReached, zero);
        EXPECT_EQ(GameSave::decodeFile(readBytes(file()))->rewardCap, expected);
    }
    // This third ad takes the allowance to 0, and that is when the moment is noted.
    GameSaveManager::rewardedAdShown();
    const auto reached = GameSaveManager::gameSave()->dateCapReached;
    EXPECT_NE(reached, zero);
    GameSaveManager::rewardedAdShown();
    // The count is not held at 0: a fourth ad makes it -1. The moment noted at 0 is not
    // overwritten.
    EXPECT_EQ(GameSaveManager::gameSave()->rewardCap, -1);
    EXPECT_EQ(GameSaveManager::gameSave()->dateCapReached, reached);
    // The moment is memory only.
    GameSaveManager::reset();
    GameSaveManager::loadData();
    EXPECT_EQ(GameSaveManager::gameSave()->rewardCap, -1);
    EXPECT_EQ(GameSaveManager::gameSave()->dateCapReached, zero);
}

}  // namespace
