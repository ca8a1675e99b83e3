#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// How much a log line matters. Each level has a fixed prefix at the start of the line, so the
// soak and monkey scripts can pick out problems without knowing the messages.
enum class LogLevel { error, warning, info };

// The engine's log: one plain line per call, "<level>: <text>". Sinks are standard output, a file,
// and an in-memory capture for tests.
class Log {
public:
    // Something failed and the program carries on with a fallback.
    static void error(std::string_view text);
    // Something odd that the program works around (bad input, a missing optional part).
    static void warning(std::string_view text);
    // Progress and notes.
    static void info(std::string_view text);
    static void write(LogLevel level, std::string_view text);
    // A line without a chosen level logs as info.
    static void write(std::string_view text) { info(text); }

    // "error: ", "warning: " or "info: ".
    static std::string_view prefix(LogLevel level);

    static void toStdout(bool on);
    static bool toFile(const std::string& path);
    static void closeFile();

    // Test capture: every line written while capturing is kept, as its text without the prefix
    // (captured()) and with its level (capturedEntries()).
    struct Entry {
        LogLevel level;
        std::string text;
        bool operator==(const Entry&) const = default;
    };
    static void startCapture();
    static std::vector<std::string> stopCapture();
    static const std::vector<std::string>& captured();
    static const std::vector<Entry>& capturedEntries();
    static bool capturedContains(std::string_view needle);
};

}  // namespace engine
