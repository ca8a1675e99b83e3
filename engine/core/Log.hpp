#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine's log: one plain line per call. Sinks are standard output, a file, and an
// in-memory capture for tests.
class Log {
public:
    static void write(std::string_view line);

    static void toStdout(bool on);
    static bool toFile(const std::string& path);
    static void closeFile();

    // Test capture: every line written while capturing is kept.
    static void startCapture();
    static std::vector<std::string> stopCapture();
    static const std::vector<std::string>& captured();
    static bool capturedContains(std::string_view needle);
};

}  // namespace engine
