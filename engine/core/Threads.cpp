/*
 * Asks the system to lower the calling thread's priority or set its name, without reporting a
 * failure.
 */
#include "engine/core/Threads.hpp"

#include <pthread.h>
#include <unistd.h>

namespace engine {

void lowerThisThreadPriority() {
    [[maybe_unused]] const int niceness = nice(10);
}

void nameThisThread([[maybe_unused]] const char* name) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    pthread_setname_np(pthread_self(), name);
#endif
}

}  // namespace engine
