#pragma once
#include "engine/core/Result.hpp"
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The persistent data folder and the file operations the program uses on it and on the files
// named on its command line. Nothing here follows a link inside the data folder, blocks on a
// FIFO or a device, or reads more than it was told to.
class Storage {
public:
    // The largest file a read accepts unless told otherwise.
    static constexpr std::size_t kReadLimit = 8u << 20;

    // $XDG_DATA_HOME/<data folder>, or ~/.local/share/<data folder> (the program's Identity).
    static std::filesystem::path defaultDataDir();
    static void setDataDir(std::filesystem::path dir);
    static const std::filesystem::path& dataDir();
    // Whether the path (made absolute) lies inside the data folder.
    static bool inDataDir(const std::filesystem::path& file);

    static bool ensureDir(const std::filesystem::path& dir);
    static bool exists(const std::filesystem::path& file);
    // The failure text of a read whose file does not exist.
    static constexpr std::string_view kMissing = "missing";
    // A regular file of at most `maxBytes`, checked on the opened descriptor, opened without
    // blocking; inside the data folder a link is refused as well. A missing file fails with
    // kMissing, any other refusal with its reason.
    static Result<std::string> readFile(const std::filesystem::path& file, std::size_t maxBytes = kReadLimit);
    // For a file the program can do without: a missing one gives nullopt and no word, any other
    // refusal nullopt and one log line.
    static std::optional<std::string> readIfPresent(const std::filesystem::path& file,
                                                    std::size_t maxBytes = kReadLimit);
    // Writes a fresh temporary file of a unique name beside the target (created exclusively,
    // never through a link), flushes it to disk, renames it over the target and flushes the
    // folder: a crash leaves the old file or the new one, never neither, and a link standing
    // at the target's name is replaced, not written through. `Relaxed` leaves out the flushes,
    // for a file whose loss to a power cut costs nothing (a blank record made again at the next
    // start); a crash of the program still leaves the old file or the new one.
    enum class Durability { Flushed, Relaxed };
    static Result<void> writeFileAtomic(const std::filesystem::path& file, std::string_view bytes,
                                        Durability durability = Durability::Flushed);
    // Adds to the end of a regular file, creating it if missing; a link, a FIFO or a device at
    // the name is refused.
    static Result<void> appendFile(const std::filesystem::path& file, std::string_view bytes);
    // For a file the user named: a missing or regular target is replaced atomically; a link to a
    // regular file has its target replaced so; anything else that exists (a device, a FIFO, a
    // link to one) is written in place, as a shell's redirection would.
    static Result<void> writeOutputFile(const std::filesystem::path& file, std::string_view bytes);
};

}  // namespace engine
