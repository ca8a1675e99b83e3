#pragma once
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/sdl/ArtPreparer.hpp"
#include "platform/sdl/SdlHandles.hpp"

namespace platform {

// The first picture's art read from its files on a thread of its own while SDL, the X
// connection and the window start (the longest part of a start, with decoding the first
// picture's largest file), then shrunk to the drawn size as soon as the window tells it: by
// the time the scene is built the art is ready or well on its way (ArtPreparer::adopt).
class DecodedAhead {
public:
    DecodedAhead() = default;
    ~DecodedAhead();
    DecodedAhead(const DecodedAhead&) = delete;
    DecodedAhead& operator=(const DecodedAhead&) = delete;

    // Starts decoding the files (resource path, file), in order.
    void start(std::vector<std::pair<std::string, std::filesystem::path>> files);
    // The drawn scale (screen pixels per art pixel): what is decoded is shrunk to it next.
    void prepareAt(float scale);

    struct Taken {
        std::unordered_map<std::string, ArtPreparer::Prepared> prepared;  // at the scale given
        std::unordered_map<std::string, SurfacePtr> decoded;              // only decoded so far
    };
    // Stops the thread once it finishes the picture it is on and hands over what it made (a
    // file that cannot be decoded, or one not reached, is left for the preparer to read).
    Taken take();

private:
    void run();

    std::vector<std::pair<std::string, std::filesystem::path>> _files;
    std::mutex _mutex;
    std::condition_variable _wake;
    float _scale = 0;
    bool _stop = false;
    Taken _made;
    std::thread _thread;
};

}  // namespace platform
