/*
 * Sets only the calling thread's nice value to 10, addressing it by kernel thread id.
 */
#include "platform/sdl/BackgroundPriority.hpp"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

void lowerThisThreadPriority() {
#ifdef SYS_gettid
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
}

}  // namespace platform
