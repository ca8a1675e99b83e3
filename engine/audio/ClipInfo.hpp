#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace engine {

// Reads the play length of an OGG Vorbis or WAV file from its headers, without decoding it.
std::optional<double> clipLengthSeconds(const std::filesystem::path& file);
std::optional<double> clipLengthFromBytes(std::string_view bytes, bool isWav);
// The file of a clip by resource path: tries .ogg then .wav under the asset folder.
std::optional<std::filesystem::path> findClipFile(std::string_view resourcePath);

}  // namespace engine
