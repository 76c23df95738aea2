#pragma once
// A pose is the local placement of every bone of a rig, in the rig's bone order.

#include <vector>

#include "engine/core/math.h"
#include "engine/core/quaternion.h"

namespace silk {

struct BoneLocal {
    Vector3 position;
    Quaternion rotation;
};

using Pose = std::vector<BoneLocal>;

// How far the root bone moved during one update, in the animated object's own frame as it stood at the
// start of the update: move by `rotation_of_object * position`, then turn by `rotation`.
struct RootMotion {
    Vector3 position;
    Quaternion rotation;
};

// Blend helpers shared by clips, cross-fades and layers.
inline BoneLocal blend(const BoneLocal& a, const BoneLocal& b, float t) {
    return {Vector3::lerpUnclamped(a.position, b.position, t), Quaternion::slerp(a.rotation, b.rotation, t)};
}

inline RootMotion blend(const RootMotion& a, const RootMotion& b, float t) {
    return {Vector3::lerpUnclamped(a.position, b.position, t), Quaternion::slerp(a.rotation, b.rotation, t)};
}

}  // namespace silk
