#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/core/Result.hpp"

namespace engine {

// The settings file: every address and identifier of the game's configuration. The shipped
// default names every key; a file given with --config names only the keys it changes.
// An unknown key, a value of another type than the default's or nesting deeper than 64 levels
// is an error.
class Settings {
public:
    using Json = nlohmann::json;

    static Result<void> load(const std::filesystem::path& defaults,
                             const std::optional<std::filesystem::path>& overrides);
    // Merges overrides given as JSON text onto what is loaded (same rules as a --config file).
    static Result<void> apply(const Json& overrides, std::string_view where);
    static void reset(const Json& defaults);

    static bool has(std::string_view key);
    static std::string string(std::string_view key, std::string_view fallback = "");
    static bool boolean(std::string_view key, bool fallback = false);
    static double number(std::string_view key, double fallback = 0);
    static const Json& all();
    // Tests and tools change single keys.
    static void set(std::string_view key, Json value);
};

}  // namespace engine
