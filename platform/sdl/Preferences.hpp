#pragma once
#include "engine/core/Result.hpp"
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace platform {

// The player's desktop preferences, kept in preferences.json in the data folder (never in the
// save record): where the window was and how big, fullscreen, and the M-key mute.
// Keys this build does not know are kept as they were.
class Preferences {
public:
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    };
    static constexpr const char* kFileName = "preferences.json";

    // A missing or unreadable file gives the defaults (an unreadable one with a log line).
    static Preferences load(const std::filesystem::path& file);
    engine::Result<void> save(const std::filesystem::path& file) const;

    std::optional<Placement> window;
    bool fullscreen = false;
    bool muted = false;

private:
    nlohmann::json _other = nlohmann::json::object();
};

}  // namespace platform
