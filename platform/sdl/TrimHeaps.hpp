#pragma once

namespace platform {

// Gives what the heaps hold free back to the system (glibc's malloc_trim; nothing elsewhere):
// after loading, a closed screen or a movie, whose buffers would otherwise stay for good.
void trimHeaps();

}  // namespace platform
