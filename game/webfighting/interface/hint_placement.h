#pragma once
// Putting an on-screen hint over a scene object: the local position, in the hint's parent's canvas
// units, of the point where the main camera sees a world position.

#include "engine/core/math.h"

namespace silk {
class Transform;
}

namespace hints {

// False (and `out` untouched) when there is no camera, the point is behind it, or the hint's parent
// has not been laid out yet.
bool localPositionOver(const silk::Transform& hint, silk::Vector3 world, silk::Vector3& out);

}  // namespace hints
