#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// The program's state. Each subsystem keeps what it knows in a state object of its own type,
// made on first use inside the current context, instead of in statics; so a program (or a
// test) owns all of it, and ending the context tears it down in one known order: the reverse
// of creation. Creating a context makes it current until it ends; contexts nest.
//
// Main thread only, except that a context's pointer may be read by threads it owns (they are
// joined by their state's destructor, before the context goes).
class Context {
public:
    Context();
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The innermost live context; there must be one.
    static Context& current();
    static bool exists() { return s_current != nullptr; }

    // The state of type T in this context, default-constructed on first use.
    template <class T>
    T& get() {
        const std::size_t id = typeId<T>();
        if (id < _byType.size() && _byType[id]) return *static_cast<T*>(_byType[id]);
        return *static_cast<T*>(make(id, new T(), [](void* p) { delete static_cast<T*>(p); }));
    }

    // The state of type T if it has been made, else null.
    template <class T>
    T* find() const {
        const std::size_t id = typeId<T>();
        return id < _byType.size() ? static_cast<T*>(_byType[id]) : nullptr;
    }

private:
    struct Entry {
        void* state;
        void (*destroy)(void*);
        std::size_t id;
    };
    static std::size_t nextTypeId();
    template <class T>
    static std::size_t typeId() {
        static const std::size_t id = nextTypeId();
        return id;
    }
    void* make(std::size_t id, void* state, void (*destroy)(void*));

    std::vector<void*> _byType;
    std::vector<Entry> _created;
    Context* _previous = nullptr;
    // The one static of the program: which context is live.
    static inline Context* s_current = nullptr;
};

}  // namespace engine
