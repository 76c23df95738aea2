#pragma once
// The saved per-skin arrays as the collection screens read them: a catalogue entry's progress slot
// and advertisement counter, with a logged error instead of a write outside the arrays when an
// entry's save slot does not fit the file that was loaded.

#include "game/core/skin.h"

namespace silk {
class GameObject;
}

namespace skin_slots {

// Progress values of an owned skin, and of one that is not yet (0..1 while its bar fills).
inline constexpr float kOwned = 10.0f;

// The progress slot of save slot `slot`, or null (logged against `who`) outside the saved array.
float* progress(int slot, const silk::GameObject& who);
// The advertisement counter of save slot `slot`, or null (logged) outside the saved array.
int* rvCount(int slot, const silk::GameObject& who);

// The progress of save slot `slot`, 0 outside the saved array (not logged).
float progressOf(int slot);
// Whether the skin's save slot holds an owned skin.
inline bool owned(const Skin& skin) { return progressOf(skin.numberInSaveData) >= kOwned; }

}  // namespace skin_slots
