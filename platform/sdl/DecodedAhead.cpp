#include "platform/sdl/DecodedAhead.hpp"

#include <SDL_image.h>

#include "engine/core/Threads.hpp"

namespace platform {

DecodedAhead::~DecodedAhead() {
    take();
}

void DecodedAhead::start(std::vector<std::pair<std::string, std::filesystem::path>> files) {
    if constexpr (!engine::kHaveThreads) return;
    if (_thread.joinable() || files.empty()) return;
    _files = std::move(files);
    // The decoders are set up here, once, not by two threads at a time.
    IMG_Init(IMG_INIT_PNG);
    _thread = std::thread([this] {
        engine::nameThisThread("decoded-ahead");
        run();
    });
}

void DecodedAhead::prepareAt(float scale) {
    {
        std::lock_guard lock(_mutex);
        _scale = scale;
    }
    _wake.notify_all();
}

void DecodedAhead::run() {
    std::vector<std::string> order;  // decoded, not shrunk yet
    std::unique_lock lock(_mutex);
    // Once the scale is known, what is decoded is shrunk before the next file is read: a
    // screen's worth of full-size pictures is not held at once.
    const auto shrinkDecoded = [&] {
        for (const std::string& path : order) {
            if (_stop) return;
            auto it = _made.decoded.find(path);
            SurfacePtr s = std::move(it->second);
            _made.decoded.erase(it);
            const float scale = _scale;
            lock.unlock();
            ArtPreparer::Prepared p = ArtPreparer::prepareLoaded(std::move(s), scale);
            lock.lock();
            _made.prepared[path] = std::move(p);
        }
        order.clear();
    };
    for (const auto& [path, file] : _files) {
        if (_stop) return;
        lock.unlock();
        SurfacePtr s{IMG_Load(file.string().c_str())};
        lock.lock();
        if (s) {
            _made.decoded[path] = std::move(s);
            order.push_back(path);
        }
        if (_scale > 0) shrinkDecoded();
    }
    _wake.wait(lock, [this] { return _stop || _scale > 0; });
    shrinkDecoded();
}

DecodedAhead::Taken DecodedAhead::take() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_thread.joinable()) _thread.join();
    _files.clear();
    return std::move(_made);
}

}  // namespace platform
