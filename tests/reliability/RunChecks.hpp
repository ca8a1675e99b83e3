#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Result.hpp"

namespace test {

struct ProgramRun {
    int exitCode = -1;  // 128 + signal for a program that was killed
    bool timedOut = false;
    std::string out, err;
};
// Runs the game's binary (no shell) in `cwd` with the environment of this process plus `env`
// ("NAME=value"), killing it after `limitSeconds` of wall time.
ProgramRun runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::filesystem::path& cwd, double limitSeconds);
// The same for any command (args[0] is the program, looked up in PATH).
ProgramRun runCommand(const std::vector<std::string>& args, const std::vector<std::string>& env,
                      const std::filesystem::path& cwd, double limitSeconds);

// Lines of a run's output that report a fault: the game's error and warning lines (a broken
// template, a file it could not use) and a sanitizer's report. Lines containing one of `expected`
// (the fallbacks a test provokes on purpose) are not counted.
std::vector<std::string> errorLines(const std::string& output, const std::vector<std::string>& expected = {});

// A folder's regular files by name (relative path), with their bytes.
using Files = std::map<std::string, std::string>;
Files readFiles(const std::filesystem::path& dir);
// Empties the folder and writes exactly these files.
void resetFolder(const std::filesystem::path& dir, const Files& files);
std::string readText(const std::filesystem::path& file);

// The scene a run dumped at exit (--dump-scene), or nullopt.
std::optional<nlohmann::json> readScene(const std::filesystem::path& file);
// Whether the player can leave the screen the dump shows: a button that leads on (not the
// sound toggle or a link) is active on the screen, or a game is running (the plane and the HUD).
engine::Result<void> sceneCanBeLeft(const nlohmann::json& scene);

}  // namespace test
