#pragma once
// An open-addressing map from a nonzero 64-bit key to a 32-bit value. The event pass looks up every
// touching pair every step; a flat table keeps that to one cache line instead of a node chase.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace silk {

class PairTable {
public:
    uint32_t* find(uint64_t key) { return const_cast<uint32_t*>(static_cast<const PairTable&>(*this).find(key)); }
    const uint32_t* find(uint64_t key) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = hash(key) & mask_;; i = (i + 1) & mask_) {
            if (slots_[i].key == key) return &slots_[i].value;
            if (slots_[i].key == 0) return nullptr;
        }
    }

    // The key must not be in the table yet.
    void insert(uint64_t key, uint32_t value) {
        if ((count_ + 1) * 2 > slots_.size()) grow();
        size_t i = hash(key) & mask_;
        while (slots_[i].key != 0) i = (i + 1) & mask_;
        slots_[i] = {key, value};
        ++count_;
    }

    void erase(uint64_t key) {
        if (slots_.empty()) return;
        size_t i = hash(key) & mask_;
        while (slots_[i].key != key) {
            if (slots_[i].key == 0) return;
            i = (i + 1) & mask_;
        }
        // Shift later members of the run back so that no lookup stops early at the hole.
        for (size_t j = (i + 1) & mask_; slots_[j].key != 0; j = (j + 1) & mask_) {
            size_t home = hash(slots_[j].key) & mask_;
            bool stays = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (stays) continue;
            slots_[i] = slots_[j];
            i = j;
        }
        slots_[i].key = 0;
        --count_;
    }

    size_t size() const { return count_; }

private:
    struct Slot {
        uint64_t key = 0;
        uint32_t value = 0;
    };

    static size_t hash(uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return size_t(k);
    }

    void grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        count_ = 0;
        for (const Slot& s : old)
            if (s.key != 0) insert(s.key, s.value);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

}  // namespace silk
