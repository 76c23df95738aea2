/*
 * Finds a skin's progress and advertisement counter in the saved vectors by slot number. The two
 * pointer lookups share slotIn, which checks the bounds and logs a bad slot; progressOf returns a
 * copy and stays silent.
 */
#include "game/screens/skin_slots.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/core/save/save_data.h"

namespace skin_slots {

namespace {

// The pointer goes into the vector itself, so use it before the array can be resized.
template <class T> T* slotIn(std::vector<T>& array, int slot, const char* what, const silk::GameObject& who) {
    if (slot >= 0 && slot < static_cast<int>(array.size())) return &array[slot];
    silk::log::error(who.path(), ": skin slot ", slot, " is outside the ", array.size(), " saved ", what);
    return nullptr;
}

}  // namespace

float* progress(int slot, const silk::GameObject& who) {
    return slotIn(SaveData::globalSkinsProgress, slot, "progress slot(s)", who);
}

int* rvCount(int slot, const silk::GameObject& who) {
    return slotIn(SaveData::globalSkinsRvProgress, slot, "advertisement counter(s)", who);
}

float progressOf(int slot) {
    const auto& p = SaveData::globalSkinsProgress;
    return slot >= 0 && slot < static_cast<int>(p.size()) ? p[slot] : 0.0f;
}

}  // namespace skin_slots
