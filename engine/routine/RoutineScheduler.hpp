#pragma once
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/routine/Routine.hpp"

namespace engine {

class Component;

// Steps every live routine once per frame in start order. A routine whose owner is destroyed,
// deactivated or disabled ends without resuming.
class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineId start(Component& owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(const Component& owner);
    void step();
    // Frees the frames of routines that were stopped.
    void sweep();
    std::size_t liveCount() const;
    void clear();

private:
    struct Entry {
        RoutineId id;
        Ref<Component> owner;
        const Component* ownerPtr;
        Routine::Handle handle;
        bool running = false;
        bool cancelled = false;
    };
    bool ready(const Entry& e) const;
    std::vector<Entry> _entries;
    RoutineId _nextId = 1;
};

}  // namespace engine
