#pragma once
#include <filesystem>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// The first picture's art read from its files on a thread of its own while SDL, the X
// connection and the window start (the longest part of a start, with decoding the first
// picture's largest file): by the time the renderer exists, the pixels are in memory and only
// the shrinking to the drawn size is left for the art preparer (ArtPreparer::adopt).
class DecodedAhead {
public:
    DecodedAhead() = default;
    ~DecodedAhead();
    DecodedAhead(const DecodedAhead&) = delete;
    DecodedAhead& operator=(const DecodedAhead&) = delete;

    // Starts decoding the files (resource path, file), in order.
    void start(std::vector<std::pair<std::string, std::filesystem::path>> files);
    // Waits for the thread and hands over what it decoded (a file that cannot be decoded is
    // left out, for its preparer to read and report as usual).
    std::unordered_map<std::string, SurfacePtr> take();

private:
    std::vector<std::pair<std::string, std::filesystem::path>> _files;
    std::unordered_map<std::string, SurfacePtr> _decoded;
    std::thread _thread;
};

}  // namespace platform
