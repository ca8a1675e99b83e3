#pragma once

namespace platform {

// Lowers the calling thread's scheduling priority: loading work that must not take cores from
// the frames on a busy machine. Does nothing where threads have no priority of their own.
void lowerThisThreadPriority();

}  // namespace platform
