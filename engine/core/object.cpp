#include "engine/core/object.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>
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
    std::thread::id mainThread;  // none until the first world or object
};

// Never destroyed: objects held by other statics (cached templates) die after this file's statics.
Table& table() {
    static Table* t = new Table;
    return *t;
}

void claim(Table& t) {
    if (t.mainThread == std::thread::id()) t.mainThread = std::this_thread::get_id();
}

// A broken promise about threads is caught where it happens, before it corrupts the table for
// someone else to trip over.
void checkThread(Table& t, const char* what) {
    const std::thread::id here = std::this_thread::get_id();
    if (here == t.mainThread) return;
    if (t.mainThread == std::thread::id()) {
        t.mainThread = here;
        return;
    }
    std::ostringstream text;
    text << "objects: a game object or component was " << what << " on thread " << here
         << "; expected the main thread " << t.mainThread
         << " (objects are made and destroyed on the main thread only: the object table has no lock)";
    std::fprintf(stderr, "%s\n", text.str().c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void Object::claimMainThread() { claim(table()); }

Object::Object() {
    Table& t = table();
    if constexpr (kObjectThreadCheck) checkThread(t, "made");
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
    if constexpr (kObjectThreadCheck) checkThread(t, "destroyed");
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
