#pragma once
// A rig: a bone hierarchy with its bind pose, the simple primitives ("parts") hung on the bones, and the
// name of the body file its skin is lofted from (engine/render/figure_mesh.h). A rig with a body is drawn
// as one skinned mesh, its parts fixed to their bones inside it; one without is drawn as its parts. Rigs that share a skeleton name have the same bone names,
// so the same clips play on all of them whatever their proportions.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/anim_file.h"
#include "engine/anim/pose.h"
#include "engine/core/math.h"

namespace silk {

struct Bone {
    std::string name;
    int parent = -1;  // always an earlier bone; -1 only for the root, bone 0
    Vector3 position;
    Quaternion rotation;
};

enum class PartKind { Box, Sphere, Capsule, Cylinder };

// A primitive of unit size scaled to `size` (the full extents along the bone's local axes; capsules and
// cylinders run along local Y), placed at `offset`/`rotation` in the bone's frame.
struct RigPart {
    int bone = 0;
    PartKind kind = PartKind::Box;
    Vector3 size{1, 1, 1};
    Vector3 offset;
    Quaternion rotation;
    std::string slot;   // material slot name, one of the rig's slots
    std::string group;  // empty: always shown; otherwise an optional set shown only when switched on
};

struct MaterialSlot {
    std::string name;
    Vector4 color{1, 1, 1, 1};  // colour used until the scene assigns a material
};

class Rig {
public:
    std::string name;
    std::string skeleton;
    std::vector<Bone> bones;
    std::vector<RigPart> parts;
    std::vector<MaterialSlot> slots;
    std::string body;  // file name under assets/bodies, without ".json"; empty: parts only
    // Groups with no part of their own (a body's optional pieces: a cap, a gun in the hand).
    std::vector<std::string> bodyGroups;
    // Clips are keyed for a figure with its hips 0.95 above the ground; their position keys (and root
    // motion) are scaled by this so a crouch or a fall fits a smaller or bigger figure.
    float motionScale = 1;

    int boneIndex(std::string_view bone) const;
    int slotIndex(std::string_view slot) const;
    // Names of the optional part groups, in order of first use by a part, then the body's own.
    std::vector<std::string> groups() const;
    Pose bindPose() const;
    // Bone placements relative to the rig's object, from a local pose.
    Pose modelSpace(const Pose& local) const;
    // True for `bone` itself and every bone below it.
    bool isUnder(int bone, int ancestor) const;

    // Reads a rig file's JSON; null after logging every mistake.
    static std::shared_ptr<const Rig> fromJson(const animfile::Json& j, std::string name, animfile::Checker& check);
};

std::string_view partKindName(PartKind kind);

}  // namespace silk
