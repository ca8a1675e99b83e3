/*
 * Loads the five FFmpeg libraries at run time and fills the table of calls from them. open()
 * records the first failure in `error` and hands back the table either way, with its handles, so
 * close() can release even a partial load.
 */
#include "platform/video/FfmpegLibrary.hpp"

#include <dlfcn.h>

#include <algorithm>
#include <iterator>

namespace platform {
namespace {
// Each library by the name it was built against ("libavcodec.so.59").
void* openLibrary(const char* name, int major, std::string& error) {
    const std::string file = std::string("lib") + name + ".so." + std::to_string(major);
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Only the first failure is kept.
    if (!handle && error.empty()) {
        const char* why = dlerror();
        error = "cannot load " + file + (why ? std::string(": ") + why : std::string());
    }
    return handle;
}
}  // namespace

FfmpegLibrary FfmpegLibrary::open() {
    FfmpegLibrary l;
    void* avutil = openLibrary("avutil", LIBAVUTIL_VERSION_MAJOR, l.error);
    void* avcodec = openLibrary("avcodec", LIBAVCODEC_VERSION_MAJOR, l.error);
    void* avformat = openLibrary("avformat", LIBAVFORMAT_VERSION_MAJOR, l.error);
    void* swresample = openLibrary("swresample", LIBSWRESAMPLE_VERSION_MAJOR, l.error);
    void* swscale = openLibrary("swscale", LIBSWSCALE_VERSION_MAJOR, l.error);
    // Closed in the reverse order of their loading: the users before what they use.
    void* const handles[] = {swscale, swresample, avformat, avcodec, avutil};
    std::copy(std::begin(handles), std::end(handles), std::begin(l._handles));
    // Looking up names must wait until every handle is there: glibc takes a null handle as
    // RTLD_DEFAULT and would search the whole program instead.
    if (!l.error.empty()) return l;
#define FW_FFMPEG_FIND(library, name)                                   \
    l.name = reinterpret_cast<decltype(l.name)>(dlsym(library, #name)); \
    if (!l.name && l.error.empty()) l.error = "lib" #library " has no " #name;
    // Expands to one lookup per listed call, with the library's name picking the local handle
    // above.
    FW_FFMPEG_CALLS(FW_FFMPEG_FIND)
#undef FW_FFMPEG_FIND
    l.loaded = l.error.empty();
    if (l.loaded) {
        l.av_log_set_level(AV_LOG_QUIET);
        l.avformat_network_init();
    }
    return l;
}

// Works on a table that never loaded and when called twice, since null handles are passed over and
// the table is reset to its defaults.
void FfmpegLibrary::close() {
    for (void*& handle : _handles)
        if (handle) {
            dlclose(handle);
            handle = nullptr;
        }
    *this = FfmpegLibrary{};
}

}  // namespace platform
