#pragma once
// Clips everything below its object to the object's rect (the screen box around it, if it is turned):
// scrolling strips of pages, bars that must not spill. Clipped parts take no taps either.

#include "engine/core/describe.h"

namespace silk::ui {

class RectMask : public Component {
public:
    static void describe(Describe<RectMask>&) {}
};

}  // namespace silk::ui
