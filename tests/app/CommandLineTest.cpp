/*
 * Checks the command line at two levels: Options::parse directly for the parsed values, and the
 * game run as a process for exit codes and for what goes to each output stream. Tests that need
 * files make a temporary directory and remove it at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/app/Options.hpp"
#include "support/Process.hpp"

TEST(CommandLine, ParsesEveryOptionOfTheContract) {
    auto o = engine::Options::parse({"--data-dir",  "D",
                                     "--config",    "C",
                                     "--seed",      "42",
                                     "--headless",  "--fast",
                                     "--dt",        "0.02",
                                     "--frames",    "10",
                                     "--input",     "I",
                                     "--autopilot", "--screenshot",
                                     "S.png",       "--dump-scene",
                                     "-",           "--log",
                                     "L",           "--window",
                                     "540x720"});
    // Has to stop the test on failure, since the lines below dereference the result.
    ASSERT_TRUE(o) << o.error();
    EXPECT_EQ(*o->dataDir, "D");
    EXPECT_EQ(*o->seed, 42u);
    EXPECT_TRUE(o->headless && o->fast && o->autopilot);
    EXPECT_DOUBLE_EQ(o->dt, 0.02);
    EXPECT_EQ(*o->frames, 10);
    EXPECT_EQ(o->windowWidth, 540);
    EXPECT_EQ(o->windowHeight, 720);
}

// Covers an unknown option, a missing value, a value that is not a number, a zero time step, a
// malformed size, two limits that exclude each other and a negative seed. The message belongs on
// stderr, and stdout stays empty so that a caller reading it gets no stray text.
TEST(CommandLine, BadArgumentsGiveOneLineAndExitCodeTwo) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--bogus"}, {"--seconds"}, {"--seconds", "soon"}, {"--dt", "0"}, {"--window", "big"},
             {"--seconds", "1", "--frames", "2"}, {"--seed", "-3"}}) {
        auto r = test::runGame(args);
        EXPECT_EQ(r.exitCode, 2) << args[0];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST(CommandLine, HelpAndVersionPrintAndExitZero) {
    auto help = test::runGame({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--dump-scene"), std::string::npos);
    auto version = test::runGame({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // rfind with position 0 matches only at the start, so this is a prefix test that leaves the
    // version itself open.
    EXPECT_EQ(version.out.rfind("flying-wumpet ", 0), 0u);
}

TEST(CommandLine, HeadlessRunDumpsTheSceneAsJson) {
    const auto data = test::makeTempDir("fw-data");
    auto r = test::runGame({"--headless", "--fast", "--seconds", "1", "--data-dir", data, "--dump-scene", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The last argument turns parse exceptions off; bad output gives a discarded value, and the
    // next line can then print what was received.
    auto j = nlohmann::json::parse(test::lastJsonLine(r.out), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << r.out;
    // One second makes 60 frames, so the headless run steps by 1/60 s.
    EXPECT_EQ(j["frame"], 60);
    EXPECT_NEAR(j["time"].get<double>(), 1.0, 1e-6);
    EXPECT_TRUE(j["objects"].is_array());
    std::filesystem::remove_all(data);
}

TEST(CommandLine, AConfigWithAnUnknownKeyIsAnErrorAtStart) {
    const auto dir = test::makeTempDir("fw-config");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the game starts.
    std::ofstream(dir + "/bad.json") << R"({"bucketURL": "https://example.invalid/"})";
    std::ofstream(dir + "/typed.json") << R"({"allowHttp": "yes"})";
    auto r = test::runGame({"--headless", "--frames", "1", "--config", dir + "/bad.json"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("unknown setting \"bucketURL\""), std::string::npos) << r.err;
    // This key is known but holds a string, so it must fail on its type, with a different message
    // and the same exit code.
    r = test::runGame({"--headless", "--frames", "1", "--config", dir + "/typed.json"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("wrong type"), std::string::npos) << r.err;
    std::filesystem::remove_all(dir);
}
