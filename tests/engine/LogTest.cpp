/*
 * Checks logging from two sides. The first test calls the logger directly with a file and an
 * in-memory capture open together, and compares what each one received. The second runs the game
 * through test::runGame and judges the text it returns. Both go through linesOf, so the
 * expectations are stated line by line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Log.hpp"
#include "support/Process.hpp"

namespace {

using engine::Log;
using engine::LogLevel;

std::vector<std::string> linesOf(const std::string& text) {
    // getline drops the newline and adds no empty line after a final one: "a\nb\n" gives two
    // lines, and empty text gives none.
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Each level has its fixed prefix in the file, and the capture keeps the words without it.
TEST(LogTest, EveryLineStartsWithItsLevelAndTheCaptureKeepsTheWords) {
    const std::string file = test::makeTempDir("fw-log") + "/log.txt";
    ASSERT_TRUE(Log::toFile(file));
    Log::startCapture();
    Log::error("GameSave write failed: disk full");
    Log::warning("COULDN'T DOWNLOAD GAME DATA");
    Log::info("should not be here?");
    Log::write("an unlevelled line");
    // Only the entries carry levels, so they are taken before stopCapture ends the capture and
    // hands back the bare texts.
    const std::vector<Log::Entry> entries = Log::capturedEntries();
    const std::vector<std::string> texts = Log::stopCapture();
    // Closed before the file is read back, so no expected line is still waiting in a buffer.
    Log::closeFile();

    std::ifstream in(file);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    // A message passed to write() has no level of its own and comes out as info, in the file and
    // in the entries alike.
    EXPECT_EQ(linesOf(written), (std::vector<std::string>{"error: GameSave write failed: disk full",
                                                          "warning: COULDN'T DOWNLOAD GAME DATA",
                                                          "info: should not be here?", "info: an unlevelled line"}));
    EXPECT_EQ(texts, (std::vector<std::string>{"GameSave write failed: disk full", "COULDN'T DOWNLOAD GAME DATA",
                                               "should not be here?", "an unlevelled line"}));
    EXPECT_EQ(entries, (std::vector<Log::Entry>{{LogLevel::error, "GameSave write failed: disk full"},
                                                {LogLevel::warning, "COULDN'T DOWNLOAD GAME DATA"},
                                                {LogLevel::info, "should not be here?"},
                                                {LogLevel::info, "an unlevelled line"}}));
}

// The real program: every line it writes to standard output is a levelled log line or the scene
// dump, so the scripts can tell a problem by its prefix alone.
TEST(LogTest, TheProgramWritesOnlyLevelledLines) {
    const auto dir = test::makeTempDir("fw-log-run");
    auto r = test::runGame({"--headless", "--fast", "--seconds", "1", "--data-dir", dir, "--dump-scene", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto lines = linesOf(r.out);
    // With no lines the loop below would check nothing and pass.
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        // A scene dump line is known by its opening brace; a dump spread over several lines would
        // fail the prefix check below.
        if (line.starts_with("{")) continue;
        EXPECT_TRUE(line.starts_with("info: ") || line.starts_with("warning: ") || line.starts_with("error: "))
            << line;
        // Stricter than the check above: warnings and errors are well formed, yet a normal start
        // must not print them.
        EXPECT_FALSE(line.starts_with("error: ") || line.starts_with("warning: ")) << "a clean start: " << line;
    }
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.starts_with("info: LOAD DATA FROM: "); }))
        << r.out;
}

}  // namespace
