#pragma once
// Components that live for the whole run (the advertisement manager, the analytics facade, the remote
// switch, the save manager): the first copy created stays and survives scene loads; a copy that a
// later scene brings along removes its own object, so each scene may carry one and still be played
// on its own.
//
//   void VemroAdManager::onCreate() {
//       if (!keepFirstCopy(*this, Instance)) return;   // a later copy: nothing more to do
//       ...
//   }
//   void VemroAdManager::onDestroy() { releaseFirstCopy(*this, Instance); }

#include "engine/core/describe.h"

// From onCreate. True for the copy that stays: `taken` was false and is now set, and the object is
// marked to survive scene loads. False for a later copy: its object is deactivated at once (nothing on
// it or under it starts up) and destroyed at the end of the frame.
bool keepFirstCopy(silk::Component& self, bool& taken);

// The same with the static reference to the live copy, which then points at `self`.
template <class T> bool keepFirstCopy(T& self, silk::Ref<T>& instance) {
    bool taken = static_cast<bool>(instance);
    if (!keepFirstCopy(static_cast<silk::Component&>(self), taken)) return false;
    instance = silk::Ref<T>(&self);
    return true;
}

// From onDestroy: the copy that stayed lets go of the reference (a later copy's going leaves it be).
template <class T> void releaseFirstCopy(const T& self, silk::Ref<T>& instance) {
    if (instance.get() == &self) instance.reset();
}
