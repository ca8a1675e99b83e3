#include "platform/video/FfmpegLibrary.hpp"

#include <dlfcn.h>

#include "engine/core/Context.hpp"

namespace platform {
namespace {
// Each library by the name it was built against ("libavcodec.so.59").
void* open(const char* name, int major, std::string& error) {
    const std::string file = std::string("lib") + name + ".so." + std::to_string(major);
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle && error.empty()) {
        const char* why = dlerror();
        error = "cannot load " + file + (why ? std::string(": ") + why : std::string());
    }
    return handle;
}

struct Loaded {
    FfmpegLibrary library;
    bool tried = false;
};
}  // namespace

const FfmpegLibrary& FfmpegLibrary::current() {
    Loaded& state = engine::Context::current().get<Loaded>();
    if (state.tried) return state.library;
    state.tried = true;
    FfmpegLibrary& l = state.library;
    void* avutil = open("avutil", LIBAVUTIL_VERSION_MAJOR, l.error);
    void* avcodec = open("avcodec", LIBAVCODEC_VERSION_MAJOR, l.error);
    void* avformat = open("avformat", LIBAVFORMAT_VERSION_MAJOR, l.error);
    void* swresample = open("swresample", LIBSWRESAMPLE_VERSION_MAJOR, l.error);
    void* swscale = open("swscale", LIBSWSCALE_VERSION_MAJOR, l.error);
    if (!l.error.empty()) return l;
#define FW_FFMPEG_FIND(library, name)                                   \
    l.name = reinterpret_cast<decltype(l.name)>(dlsym(library, #name)); \
    if (!l.name && l.error.empty()) l.error = "lib" #library " has no " #name;
    FW_FFMPEG_CALLS(FW_FFMPEG_FIND)
#undef FW_FFMPEG_FIND
    l.loaded = l.error.empty();
    if (l.loaded) {
        l.av_log_set_level(AV_LOG_QUIET);
        l.avformat_network_init();
    }
    return l;
}

}  // namespace platform
