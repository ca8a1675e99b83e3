#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "engine/core/Result.hpp"

namespace engine {

// The program's command line (tests and tools rely on it).
struct Options {
    static constexpr double kMinDt = 0.001;
    static constexpr double kMaxDt = 0.1;

    std::optional<std::string> dataDir;
    std::optional<std::string> config;
    std::optional<unsigned long long> seed;
    bool headless = false;
    bool fast = false;
    double dt = 1.0 / 60.0;
    std::optional<double> seconds;
    std::optional<long long> frames;
    std::optional<std::string> input;
    bool autopilot = false;
    std::optional<std::string> screenshot;
    std::optional<std::string> dumpScene;
    std::optional<std::string> log;
    int windowWidth = 0;  // 0: remembered or default
    int windowHeight = 0;
    // Developer options: a template as the whole scene instead of the game; frame timing at exit.
    std::optional<std::string> scene;
    bool frameStats = false;
    bool help = false;
    bool version = false;

    // Parses argv; on a bad argument returns nullopt with a one-line message.
    static Result<Options> parse(const std::vector<std::string>& args);
    static std::string usage(std::string_view program);
};

}  // namespace engine
