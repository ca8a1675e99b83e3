#include "engine/core/Threads.hpp"

#include <unistd.h>

namespace engine {

void lowerThisThreadPriority() {
    [[maybe_unused]] const int niceness = nice(10);
}

}  // namespace engine
