/*
 * Keeps values in a vector and reuses freed places, last freed first. Adding a value returns an
 * id, and that id must match the slot's present generation to reach the value again. Removal
 * raises the generation, so old ids stop matching at once, before the slot is reused.
 */
#pragma once
// Storage behind renderer handles. A handle packs a slot index with the slot's generation, so a handle
// kept after its resource was destroyed never reaches whatever reuses the slot.

#include <cstdint>
#include <vector>

namespace silk {

template <class T>
class SlotTable {
public:
    static constexpr uint32_t kIndexBits = 20;
    static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;

    static uint32_t indexOf(uint32_t id) { return id & kIndexMask; }

    // Slot 3 in generation 2 gives (2 << 20) | 3 = 2097155. Growing the vector moves the slots, so
    // pointers from get must not be kept across an add.
    uint32_t add(T value) {
        uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& s = slots_[index];
        s.value = std::move(value);
        s.alive = true;
        return (static_cast<uint32_t>(s.generation) << kIndexBits) | index;
    }

    T* get(uint32_t id) {
        uint32_t index = indexOf(id);
        if (id == 0 || index >= slots_.size()) return nullptr;
        Slot& s = slots_[index];
        return s.alive && s.generation == (id >> kIndexBits) ? &s.value : nullptr;
    }
    const T* get(uint32_t id) const { return const_cast<SlotTable*>(this)->get(id); }

    bool remove(uint32_t id) {
        if (!get(id)) return false;
        Slot& s = slots_[indexOf(id)];
        s.alive = false;
        s.value = T{};
        // 4095 wraps to 1. Generation 0 in slot 0 would make the id 0, which get treats as no
        // handle.
        s.generation = static_cast<uint16_t>(s.generation % 0xFFF + 1);  // 12 bits, never 0
        free_.push_back(indexOf(id));
        return true;
    }

    size_t capacity() const { return slots_.size(); }
    size_t size() const { return slots_.size() - free_.size(); }

private:
    struct Slot {
        T value{};
        uint16_t generation = 1;
        bool alive = false;
    };
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
};

}  // namespace silk
