#include "engine/core/object.h"

#include <vector>

namespace silk {
namespace {

struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};

// A process-wide table: ids stay unique across worlds, so a reference kept from a torn-down test
// world still reads as null instead of finding a newcomer.
struct Table {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 reserved for null
    uint32_t freeHead = 0;
    size_t live = 0;
    uint64_t created = 0;
    uint64_t destroyed = 0;
};

// Never destroyed: objects held by other statics (cached templates) die after this file's statics.
Table& table() {
    static Table* t = new Table;
    return *t;
}

}  // namespace

Object::Object() {
    Table& t = table();
    uint32_t index;
    if (t.freeHead) {
        index = t.freeHead;
        t.freeHead = t.slots[index].nextFree;
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    Slot& s = t.slots[index];
    s.object = this;
    id_ = {index, s.generation};
    ++t.live;
    ++t.created;
}

Object::~Object() {
    Table& t = table();
    Slot& s = t.slots[id_.index];
    s.object = nullptr;
    ++s.generation;
    s.nextFree = t.freeHead;
    t.freeHead = id_.index;
    --t.live;
    ++t.destroyed;
}

Object* Object::find(ObjectId id) {
    if (id.isNull()) return nullptr;
    Table& t = table();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

size_t Object::liveCount() { return table().live; }
uint64_t Object::createdCount() { return table().created; }
uint64_t Object::destroyedCount() { return table().destroyed; }

}  // namespace silk
