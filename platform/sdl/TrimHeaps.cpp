/*
 * Wraps one glibc call so that callers need no platform check.
 */
#include "platform/sdl/TrimHeaps.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void trimHeaps() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace platform
