/*
 * Opens libcurl at run time and fills the call table by symbol name. On failure loaded stays false
 * and error holds the reason, so check loaded before using the table.
 */
#include "platform/net/CurlLibrary.hpp"

#include <dlfcn.h>

namespace platform {

CurlLibrary CurlLibrary::load() {
    CurlLibrary l;
    // libcurl's interface has kept the major version of its file since 2006.
    constexpr const char* kFile = "libcurl.so.4";
    void* handle = dlopen(kFile, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        l.error = std::string("cannot load ") + kFile + (why ? std::string(": ") + why : std::string());
        return l;
    }
// The lookup goes on after a miss, but error keeps the first missing name.
#define FW_CURL_FIND(name)                                             \
    l.name = reinterpret_cast<decltype(l.name)>(dlsym(handle, #name)); \
    if (!l.name && l.error.empty()) l.error = std::string(kFile) + " has no " #name;
    FW_CURL_CALLS(FW_CURL_FIND)
#undef FW_CURL_FIND
    l.loaded = l.error.empty();
    return l;
}

}  // namespace platform
