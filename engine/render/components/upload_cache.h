#pragma once
// Shared assets (materials, textures, meshes) are loaded once per asset folder, but their GPU copies
// belong to one renderer. Each asset remembers the handle it got from the last few renderers, told
// apart by the render system's serial number, so a test that makes a new world gets fresh handles and
// a game with one renderer looks its handle up in one comparison.

#include <array>
#include <cstdint>

namespace silk {

template <class H> class UploadCache {
public:
    struct Entry {
        uint32_t serial = 0;   // 0: unused
        uint32_t version = 0;  // of the asset when it was uploaded
        H handle;
    };

    Entry* find(uint32_t serial) {
        for (Entry& e : entries_)
            if (e.serial == serial) return &e;
        return nullptr;
    }
    // A slot for a renderer not seen yet; the oldest renderer's slot is reused.
    Entry& claim(uint32_t serial) {
        Entry& e = entries_[next_];
        next_ = (next_ + 1) % entries_.size();
        e = Entry{serial, 0, H{}};
        return e;
    }

private:
    std::array<Entry, 4> entries_{};
    size_t next_ = 0;
};

}  // namespace silk
