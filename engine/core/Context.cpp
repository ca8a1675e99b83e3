#include "engine/core/Context.hpp"

#include <cstdio>
#include <cstdlib>

namespace engine {

Context::Context() : _previous(s_current) { s_current = this; }

Context::~Context() {
    // A state's destructor may still reach states made before it (the log, say), and may even
    // make a new one, which then goes next.
    while (!_created.empty()) {
        const Entry e = _created.back();
        _created.pop_back();
        e.destroy(e.state);
        _byType[e.id] = nullptr;
    }
    s_current = _previous;
}

Context& Context::current() {
    if (!s_current) {
        std::fputs("no live context: a subsystem was used outside a program or test\n", stderr);
        std::abort();
    }
    return *s_current;
}

std::size_t Context::nextTypeId() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void* Context::make(std::size_t id, void* state, void (*destroy)(void*)) {
    if (_byType.size() <= id) _byType.resize(id + 1, nullptr);
    _byType[id] = state;
    _created.push_back({state, destroy, id});
    return state;
}

}  // namespace engine
