#pragma once

namespace engine {

// Whether this build can start threads. A browser build without shared memory cannot; its
// files live in memory there (the page stores them later), so work meant for a writer thread
// runs at once on the caller's thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHaveThreads = false;
#else
inline constexpr bool kHaveThreads = true;
#endif

// Lowers the calling thread's priority (on Linux the niceness is the thread's own): loading and
// decoding work that must not take cores from the frames on a busy machine.
void lowerThisThreadPriority();

// Names the calling thread (15 characters at most) for top, perf and /proc/PID/task: which
// worker spends the CPU is then plain to see.
void nameThisThread(const char* name);

}  // namespace engine
