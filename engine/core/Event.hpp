#pragma once
#include <memory>
#include <functional>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Handle.hpp"

namespace engine {

// A value delegate: a target plus one thunk per bound function. Two delegates are equal when
// they name the same target and the same function; identity uses a per-function tag object,
// so identical-code folding of thunks cannot make two methods compare equal.
template <class... Args>
class Delegate {
public:
    template <auto Method, class T>
    static Delegate method(T* target) {
        Delegate d;
        d._target = target;
        d._identity = &Tag<Method>::id;
        d._thunk = [](void* t, Args... args) { (static_cast<T*>(t)->*Method)(std::forward<Args>(args)...); };
        if constexpr (std::is_base_of_v<Trackable, T>) {
            d._tracked = true;
            d._slot = target->slotIndex();
            d._generation = target->generation();
        }
        return d;
    }

    template <auto Function>
    static Delegate function() {
        Delegate d;
        d._identity = &Tag<Function>::id;
        d._thunk = [](void*, Args... args) { Function(std::forward<Args>(args)...); };
        return d;
    }

    bool operator==(const Delegate& o) const { return _target == o._target && _identity == o._identity; }

    // False once a tracked target has been destroyed.
    bool alive() const { return !_tracked || Trackable::lookup(_slot, _generation) != nullptr; }
    void operator()(Args... args) const { _thunk(_target, std::forward<Args>(args)...); }
    const void* target() const { return _target; }

private:
    template <auto F>
    struct Tag {
        static inline char id = 0;
    };
    void* _target = nullptr;
    const void* _identity = nullptr;
    void (*_thunk)(void*, Args...) = nullptr;
    bool _tracked = false;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

template <class... Args>
class Event;

// A subscription held as a value: it ends when its holder drops it (or on disconnect()), and
// outliving its event is harmless.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(std::shared_ptr<const bool> eventAlive, std::function<void()> unsubscribe)
        : _eventAlive(std::move(eventAlive)), _unsubscribe(std::move(unsubscribe)) {}
    ScopedConnection(ScopedConnection&& other) noexcept { *this = std::move(other); }
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            disconnect();
            _eventAlive = std::move(other._eventAlive);
            _unsubscribe = std::move(other._unsubscribe);
            other._unsubscribe = nullptr;
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { disconnect(); }

    void disconnect() {
        if (_unsubscribe && _eventAlive && *_eventAlive) _unsubscribe();
        _unsubscribe = nullptr;
        _eventAlive.reset();
    }
    bool connected() const { return _unsubscribe && _eventAlive && *_eventAlive; }

private:
    std::shared_ptr<const bool> _eventAlive;
    std::function<void()> _unsubscribe;
};

// Multicast event. Raised in subscription order; a raise walks the list as it stood when it
// began; entries whose target was destroyed are skipped; handlers may subscribe, unsubscribe
// and destroy freely while it runs. Raising allocates nothing once the event has been raised.
template <class... Args>
class Event {
public:
    using DelegateType = Delegate<Args...>;

    Event() = default;
    // A copy has the same subscribers but a lifetime of its own.
    Event(const Event& other) : _entries(other._entries) {}
    Event& operator=(const Event& other) {
        _entries = other._entries;
        return *this;
    }
    ~Event() {
        if (_alive) *_alive = false;
    }

    // Subscribes and hands back the subscription as a value that ends it when dropped.
    template <auto Method, class T>
    [[nodiscard]] ScopedConnection connect(T* target) {
        const DelegateType d = DelegateType::template method<Method>(target);
        subscribe(d);
        if (!_alive) _alive = std::make_shared<bool>(true);
        return ScopedConnection(_alive, [this, d] { unsubscribe(d); });
    }

    void subscribe(const DelegateType& d) { _entries.push_back(d); }
    template <auto Method, class T>
    void subscribe(T* target) { subscribe(DelegateType::template method<Method>(target)); }
    template <auto Function>
    void subscribe() { subscribe(DelegateType::template function<Function>()); }

    // Removes the last entry equal to the given one; does nothing if there is none.
    void unsubscribe(const DelegateType& d) {
        for (auto i = _entries.size(); i-- > 0;) {
            if (_entries[i] == d) {
                _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }
    template <auto Method, class T>
    void unsubscribe(T* target) { unsubscribe(DelegateType::template method<Method>(target)); }
    template <auto Function>
    void unsubscribe() { unsubscribe(DelegateType::template function<Function>()); }

    void raise(Args... args) {
        if (_entries.empty()) return;
        // A nested raise of the same event takes its own snapshot; only the outer one reuses storage.
        std::vector<DelegateType> nested;
        std::vector<DelegateType>& snapshot = _raising ? nested : _snapshot;
        snapshot.assign(_entries.begin(), _entries.end());
        ++_raising;
        for (const auto& d : snapshot)
            if (d.alive()) d(args...);
        --_raising;
        if (!_raising) _snapshot.clear();
    }

    bool empty() const { return _entries.empty(); }
    std::size_t size() const { return _entries.size(); }
    void clear() { _entries.clear(); }

    // Counts entries bound to the given target (tests and assertions).
    std::size_t countFor(const void* target) const {
        std::size_t n = 0;
        for (const auto& d : _entries) n += d.target() == target;
        return n;
    }

private:
    std::vector<DelegateType> _entries;
    std::vector<DelegateType> _snapshot;
    int _raising = 0;
    std::shared_ptr<bool> _alive;  // made with the first connection; false once the event is gone
};

}  // namespace engine
