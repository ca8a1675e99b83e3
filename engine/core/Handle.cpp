#include "engine/core/Handle.hpp"

#include "engine/core/Context.hpp"

#include <vector>

namespace engine {
namespace {
struct Slot {
    Trackable* target = nullptr;
    uint32_t generation = 1;
};
struct SlotTable {
    std::vector<Slot> slots;
    std::vector<uint32_t> freeList;
};
SlotTable& table() { return Context::current().get<SlotTable>(); }
}  // namespace

Trackable::Trackable() {
    auto& t = table();
    if (!t.freeList.empty()) {
        _slot = t.freeList.back();
        t.freeList.pop_back();
    } else {
        _slot = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
        // The free list never outgrows the slots: room for all of them now keeps destruction
        // (at the end of a frame) from allocating.
        if (t.freeList.capacity() < t.slots.capacity()) t.freeList.reserve(t.slots.capacity());
    }
    t.slots[_slot].target = this;
    _generation = t.slots[_slot].generation;
}

Trackable::~Trackable() {
    retire();
    // Freed here and not in retire(), so a retired object keeps its slot while its memory lives.
    table().freeList.push_back(_slot);
}

void Trackable::retire() {
    // An object retired early passes here again from its destructor; the generation must rise only
    // once.
    if (_retired) return;
    _retired = true;
    auto& s = table().slots[_slot];
    s.target = nullptr;
    ++s.generation;
}

Trackable* Trackable::lookup(uint32_t slot, uint32_t generation) {
    auto& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.generation == generation ? s.target : nullptr;
}

}  // namespace engine
