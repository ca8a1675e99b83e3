#include "engine/routine/RoutineScheduler.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"
#include "engine/scene/Component.hpp"

namespace engine {

namespace detail {
void markSuspended(Routine::promise_type& p) { p.suspendedFrame = Time::frameCount(); }
double gameTime() { return Time::time(); }
}  // namespace detail

RoutineScheduler::~RoutineScheduler() { clear(); }

void RoutineScheduler::clear() {
    for (auto& e : _entries)
        if (e.handle && !e.running) e.handle.destroy();
    _entries.clear();
}

RoutineId RoutineScheduler::start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    const RoutineId id = _nextId++;
    _entries.push_back(Entry{id, Ref<Component>(&owner), &owner, h});
    // The first step runs inside the start call. The entry may move while it runs (a nested
    // start appends), so find it again by id afterwards.
    _entries.back().running = true;
    h.resume();
    auto it = std::find_if(_entries.begin(), _entries.end(), [id](const Entry& e) { return e.id == id; });
    it->running = false;
    // Finished or stopped at once: freed by the next sweep, never erased here, because a start
    // may happen while step() walks the list by index.
    if (h.done()) it->cancelled = true;
    return id;
}

void RoutineScheduler::stop(RoutineId id) {
    for (auto& e : _entries)
        if (e.id == id) e.cancelled = true;
}

void RoutineScheduler::stopAll(const Component& owner) {
    for (auto& e : _entries)
        if (e.ownerPtr == &owner) e.cancelled = true;
}

bool RoutineScheduler::ready(const Entry& e) const {
    const auto& p = e.handle.promise();
    if (Time::frameCount() <= p.suspendedFrame) return false;
    switch (p.wait) {
        case Routine::WaitKind::None:
        case Routine::WaitKind::Frame: return true;
        case Routine::WaitKind::Seconds: return Time::time() + 1e-6 >= p.resumeAt;
        case Routine::WaitKind::Condition: return !p.condition || p.condition();
    }
    return true;
}

void RoutineScheduler::step() {
    // Index loop: routines started while others resume are appended and must not invalidate us.
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        Entry& e = _entries[i];
        if (e.cancelled || e.running) continue;
        Component* owner = e.owner.get();
        if (!owner || !owner->isActiveAndEnabled()) {
            e.cancelled = true;
            continue;
        }
        if (!ready(e)) continue;
        const RoutineId id = e.id;
        Routine::Handle h = e.handle;
        h.promise().wait = Routine::WaitKind::None;
        h.promise().condition = nullptr;
        e.running = true;
        h.resume();
        Entry& after = _entries[i];  // same index: entries are only appended during a step
        after.running = false;
        if (h.done() && after.id == id) after.cancelled = true;
    }
    sweep();
}

void RoutineScheduler::sweep() {
    auto keep = std::remove_if(_entries.begin(), _entries.end(), [](Entry& e) {
        if (e.running) return false;
        if (!e.cancelled && e.owner) return false;
        e.handle.destroy();
        return true;
    });
    _entries.erase(keep, _entries.end());
}

std::size_t RoutineScheduler::liveCount() const {
    std::size_t n = 0;
    for (const auto& e : _entries) n += !e.cancelled;
    return n;
}

}  // namespace engine
