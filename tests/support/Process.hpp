#pragma once
#include <string>
#include <vector>

namespace test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};

// Runs the game's binary with arguments (no shell), waiting for it to end.
ProcessResult runGame(const std::vector<std::string>& args, const std::vector<std::string>& env = {});
// A fresh empty folder under the system's temporary folder.
std::string makeTempDir(const std::string& prefix);
// The last line of a text that starts with '{' (the scene dump printed at exit).
std::string lastJsonLine(const std::string& text);

}  // namespace test
