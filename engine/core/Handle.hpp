#pragma once
#include <cstdint>
#include <type_traits>

namespace engine {

// Anything a weak handle can point at. Retiring bumps the generation, so every handle to it
// reads empty at once, while the memory itself may live on until the end of the frame.
class Trackable {
public:
    Trackable();
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;
    virtual ~Trackable();

    uint32_t slotIndex() const { return _slot; }
    uint32_t generation() const { return _generation; }
    bool isRetired() const { return _retired; }

    static Trackable* lookup(uint32_t slot, uint32_t generation);

protected:
    void retire();

private:
    uint32_t _slot;
    uint32_t _generation;
    bool _retired = false;
};

// A weak handle: reads empty once its target is destroyed, never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {  // NOLINT(google-explicit-constructor): handles stand in for pointers
        if (target && !target->isRetired()) {
            _slot = target->slotIndex();
            _generation = target->generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const {
        Trackable* t = Trackable::lookup(_slot, _generation);
        return t ? static_cast<T*>(t) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { _slot = kNone; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    static constexpr uint32_t kNone = 0xffffffffu;
    uint32_t _slot = kNone;
    uint32_t _generation = 0;
};

}  // namespace engine
