#pragma once
#include "engine/core/Result.hpp"
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The persistent data folder and the file operations game code uses on it.
class Storage {
public:
    // $XDG_DATA_HOME/<data folder>, or ~/.local/share/<data folder> (the program's Identity).
    static std::filesystem::path defaultDataDir();
    static void setDataDir(std::filesystem::path dir);
    static const std::filesystem::path& dataDir();

    static bool ensureDir(const std::filesystem::path& dir);
    static bool exists(const std::filesystem::path& file);
    static std::optional<std::string> readFile(const std::filesystem::path& file);
    // Writes a temporary file beside the target, flushes it to disk, renames it over the
    // target and flushes the folder: a crash leaves the old file or the new one, never neither.
    static Result<void> writeFileAtomic(const std::filesystem::path& file, std::string_view bytes);
};

}  // namespace engine
