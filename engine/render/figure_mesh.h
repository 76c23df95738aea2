#pragma once
// A figure's skin: one closed, low-poly mesh made at load time from a rig and its body file
// (assets/bodies/NAME.json), every vertex weighted to up to four bones, drawn skinned on the GPU.
//
// A body is lofted, not sculpted: each piece is a tube through a run of points (bone origins, or points
// in a bone's frame) with cross-sections given along it — width, depth and how square the oval is — and
// round caps at both ends. Lofting keeps the figure low-poly with clean rows of vertices, gives every
// piece a plain (around, along) texture map for the suit's pattern, and makes weights simple: where the
// run passes from one bone to the next, the weight slides across the joint, so a whole arm bends at the
// elbow as one surface. Pieces overlap where they meet (an arm's cap sits inside the shoulder), so each
// stays closed without stitching. The rig's own parts (lens eyes, emblem, a costume's hat) are added as
// they are, each fixed to its bone.
//
//   {"pieces": [{"points": ["upper_arm_l", "lower_arm_l", "hand_l"], "attach": "chest", "slot": "suit",
//                "uv": [0.5, 0, 0.75, 0.5], "sections": [[0, 0.11, 0.1], [0.5, 0.08, 0.08], [1, 0.07, 0.06]]}]}
//
// A section is [t, width, depth] or [t, width, depth, forward] (t from 0 at the first point to 1 at the
// last; forward moves the centre towards the piece's front). A point is a bone's name or
// {"bone": NAME, "at": [x, y, z]}. Optional: "front" (the side the depth is measured to, default +Z),
// "round" (2 an oval, higher squarer), "caps" ([start, end] in radii, 0 flat), "blend" (metres either
// side of a joint), "segments" (around), "rings" (along, at least), "group" (a piece shown only while the
// rig's group of that name is, e.g. a cap or a gun in the hand; the rig lists it in "bodyGroups").
//
// A body file may "include" others (["enemy_gear"]): their pieces are added after its own, so figures of
// one rig in different builds share their gear and their head.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/anim_file.h"
#include "engine/core/matrix4.h"
#include "engine/render/components/upload_cache.h"
#include "engine/render/mesh.h"
#include "engine/render/types.h"

namespace silk {

class Rig;

struct BodyPoint {
    int bone = 0;
    Vector3 at;  // in the bone's frame
};

struct BodySection {
    float t = 0, width = 0.1f, depth = 0.1f, forward = 0;
};

struct BodyPiece {
    std::vector<BodyPoint> points;
    std::vector<BodySection> sections;  // by t
    int attach = -1;                    // a bone the start blends into (a limb into the chest)
    float blend = 0.05f;
    float roundness = 2;
    Vector2 caps{1, 1};
    Vector3 front{0, 0, 1};
    int slot = 0;
    int group = -1;          // index into the rig's groups(); -1: always shown
    Vector4 uv{0, 0, 1, 1};  // u0, v0, u1, v1; u runs around with the front at the middle
    int segments = 10, rings = 4;
};

struct Body {
    std::vector<BodyPiece> pieces;
    std::vector<std::string> includes;  // other body files whose pieces this one adds
    Vector2 plainUv{0.98f, 0.98f};  // where the rig's own parts look up the texture: a flat patch of it

    // Reads a body file's JSON for `rig`; null after logging every mistake.
    static std::shared_ptr<const Body> fromJson(const animfile::Json& j, const Rig& rig, animfile::Checker& check);
};

// The triangles of one slot and one part group (-1: always shown), drawn with the slot's material.
struct FigureRun {
    int slot = 0, group = -1;
    uint32_t firstIndex = 0, indexCount = 0;
};

// Per bone, a sphere in the bone's own frame around the vertices it moves most: a posed figure's
// bounds are these carried by the bones, without skinning a vertex.
struct BoneReach {
    Vector3 center;
    float radius = -1;  // below 0: the bone moves no vertex
};

struct FigureMesh {
    MeshData mesh;                     // at the bind pose, in the rig object's space
    std::vector<Matrix4> inverseBind;  // per bone: rig object's space to the bone's frame at bind
    std::vector<FigureRun> runs;       // sorted by group, then slot
    std::vector<BoneReach> reach;      // per bone
    mutable UploadCache<MeshHandle> uploads;  // the GPU copy, per renderer

    // The mesh for `rig` lofted from the body file `body` (empty: only its parts), generated once and
    // kept in the assets library; null after logging why.
    static std::shared_ptr<const FigureMesh> load(const Rig& rig, const std::string& rigKey, const std::string& body,
                                                  std::string& error);
    static std::shared_ptr<FigureMesh> build(const Rig& rig, const Body* body);
};

// Bones a skinned draw may use: the vertex stage holds this many matrices.
inline constexpr int kMaxSkinBones = 32;

}  // namespace silk
