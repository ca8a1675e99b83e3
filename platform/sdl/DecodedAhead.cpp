#include "platform/sdl/DecodedAhead.hpp"

#include <SDL_image.h>

#include "engine/core/Threads.hpp"

namespace platform {

DecodedAhead::~DecodedAhead() {
    if (_thread.joinable()) _thread.join();
}

void DecodedAhead::start(std::vector<std::pair<std::string, std::filesystem::path>> files) {
    if constexpr (!engine::kHaveThreads) return;
    if (_thread.joinable() || files.empty()) return;
    _files = std::move(files);
    // The decoders are set up here, once, not by two threads at a time.
    IMG_Init(IMG_INIT_PNG);
    _thread = std::thread([this] {
        for (const auto& [path, file] : _files)
            if (SurfacePtr s{IMG_Load(file.string().c_str())}) _decoded[path] = std::move(s);
    });
}

std::unordered_map<std::string, SurfacePtr> DecodedAhead::take() {
    if (_thread.joinable()) _thread.join();
    _files.clear();
    return std::move(_decoded);
}

}  // namespace platform
