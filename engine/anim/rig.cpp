/*
 * Builds a rig from JSON and answers questions about its bones: index by name, bind pose,
 * placement in model space and ancestry. Reading accepts a parent only if that bone was read
 * before, so a parent's index is lower than its child's. The model-space pass and the climb
 * through parents both rely on this order. Bones and slots are read before parts because parts
 * refer to them by name. Mistakes collect in the checker, and a rig comes out only when there are
 * none.
 */
#include "engine/anim/rig.h"

#include <algorithm>

namespace silk {

using animfile::item;

// Linear search that returns the first match. fromJson uses the -1 both to detect duplicates and
// to refuse unknown parents and bones.
int Rig::boneIndex(std::string_view bone) const {
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == bone) return static_cast<int>(i);
    }
    return -1;
}

int Rig::slotIndex(std::string_view slot) const {
    for (size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].name == slot) return static_cast<int>(i);
    }
    return -1;
}

// Searching the output list, rather than using a sorted set, keeps the order of first use. Parts
// in groups "hat", "", "gun", "hat" with body groups "gun", "cap" give "hat", "gun", "cap".
std::vector<std::string> Rig::groups() const {
    std::vector<std::string> out;
    for (const RigPart& p : parts) {
        if (!p.group.empty() && std::find(out.begin(), out.end(), p.group) == out.end()) out.push_back(p.group);
    }
    for (const std::string& g : bodyGroups)
        if (std::find(out.begin(), out.end(), g) == out.end()) out.push_back(g);
    return out;
}

Pose Rig::bindPose() const {
    Pose pose;
    pose.reserve(bones.size());
    for (const Bone& b : bones) pose.push_back({b.position, b.rotation});
    return pose;
}

// One forward pass is enough because a parent's entry in `out` is finished before its children
// read it. With the root at (0, 1, 0) turned 180 degrees about Z, a child at local (0, 0.5, 0)
// lands at (0, 0.5, 0): the offset turns to (0, -0.5, 0) and is added to the root's position.
Pose Rig::modelSpace(const Pose& local) const {
    Pose out(local.size());
    for (size_t i = 0; i < local.size() && i < bones.size(); ++i) {
        int p = bones[i].parent;
        if (p < 0) {
            out[i] = local[i];
        } else {
            out[i].position = out[p].position + out[p].rotation * local[i].position;
            out[i].rotation = out[p].rotation * local[i].rotation;
        }
    }
    return out;
}

// Climbs from `bone` through its parents until it meets `ancestor` or passes the root. A negative
// `bone` or `ancestor` gives false, since only indices from 0 up are compared.
bool Rig::isUnder(int bone, int ancestor) const {
    while (bone >= 0) {
        if (bone == ancestor) return true;
        bone = bones[bone].parent;
    }
    return false;
}

std::string_view partKindName(PartKind kind) {
    switch (kind) {
        case PartKind::Box: return "box";
        case PartKind::Sphere: return "sphere";
        case PartKind::Capsule: return "capsule";
        case PartKind::Cylinder: return "cylinder";
    }
    // Reached only by a value outside the enumerators.
    return "box";
}

namespace {

// Runs partKindName backwards, so the spelling of each kind stays in one place. A new kind must be
// added to this list too, or files cannot name it. `out` is left alone when nothing matches.
bool parseKind(std::string_view s, PartKind& out) {
    for (PartKind k : {PartKind::Box, PartKind::Sphere, PartKind::Capsule, PartKind::Cylinder}) {
        if (partKindName(k) == s) {
            out = k;
            return true;
        }
    }
    return false;
}

Vector4 parseColor(const animfile::Json& v, const std::string& where, animfile::Checker& check) {
    bool ok = v.is_array() && (v.size() == 3 || v.size() == 4);
    // Alpha starts at 1, so [0.2, 0.4, 0.6] becomes (0.2, 0.4, 0.6, 1).
    float c[4] = {1, 1, 1, 1};
    // A wrong array size has already cleared `ok`, which keeps the index within the four elements
    // of `c`.
    for (size_t i = 0; ok && i < v.size(); ++i) ok = animfile::Checker::finite(v[i], c[i]) && c[i] >= 0 && c[i] <= 1;
    if (!ok) {
        check.error(where, "colour must be [r, g, b] or [r, g, b, a] with values from 0 to 1");
        return {1, 1, 1, 1};
    }
    return {c[0], c[1], c[2], c[3]};
}

}  // namespace

std::shared_ptr<const Rig> Rig::fromJson(const animfile::Json& j, std::string name, animfile::Checker& check) {
    if (!check.isObject(j, "")) return nullptr;
    check.onlyKeys(j, {"skeleton", "motionScale", "body", "bodyGroups", "bones", "slots", "parts"}, "");
    auto rig = std::make_shared<Rig>();
    rig->name = std::move(name);
    rig->skeleton = check.string(j, "skeleton", "");
    rig->motionScale = check.number(j, "motionScale", "", 1.0f);
    rig->body = check.string(j, "body", "", std::string());
    rig->bodyGroups = check.names(j, "bodyGroups", "");
    // Written as a negation so that NaN is refused as well; a plain `<= 0` would let it through.
    if (!(rig->motionScale > 0)) check.error("'motionScale'", "must be above 0");

    if (!check.has(j, "bones") || !j["bones"].is_array() || j["bones"].empty()) {
        check.error("'bones'", "must be a non-empty array");
        return nullptr;
    }
    for (const auto& b : j["bones"]) {
        std::string where = item("bone", b.is_object() && b.contains("name") && b["name"].is_string()
                                             ? b["name"].get<std::string>() : animfile::ordinal(rig->bones.size()));
        if (!check.isObject(b, where)) continue;
        check.onlyKeys(b, {"name", "parent", "position", "rotation"}, where);
        Bone bone;
        bone.name = check.string(b, "name", where);
        // Must come before the bone is added, or it would find itself.
        if (rig->boneIndex(bone.name) >= 0) check.error(where, "defined twice");
        std::string parent = check.string(b, "parent", where, std::string());
        if (parent.empty()) {
            if (!rig->bones.empty()) check.error(where, "only the first bone may have no parent");
        } else {
            // The bone is not in the list yet, so naming itself or a later bone gives -1 and an
            // error. That rules out cycles and makes bone 0 the only root.
            bone.parent = rig->boneIndex(parent);
            if (bone.parent < 0) check.error(where, "parent '" + parent + "' is not an earlier bone");
        }
        bone.position = check.vector3(b, "position", where, Vector3{});
        if (check.has(b, "rotation")) bone.rotation = check.euler(b["rotation"], where + " / 'rotation'");
        // A bone with mistakes is still added, so children that name it do not cause further
        // errors.
        rig->bones.push_back(std::move(bone));
    }

    if (check.has(j, "slots")) {
        if (!j["slots"].is_array()) check.error("'slots'", "must be an array");
        // Anything but an array was reported above and is read here as an empty list, so the parts
        // still get checked.
        for (const auto& s : j["slots"].is_array() ? j["slots"] : animfile::Json::array()) {
            std::string where = item("slot", s.is_object() && s.contains("name") && s["name"].is_string()
                                                 ? s["name"].get<std::string>() : "?");
            if (!check.isObject(s, where)) continue;
            check.onlyKeys(s, {"name", "color"}, where);
            MaterialSlot slot;
            slot.name = check.string(s, "name", where);
            if (rig->slotIndex(slot.name) >= 0) check.error(where, "defined twice");
            if (s.contains("color")) slot.color = parseColor(s["color"], where, check);
            rig->slots.push_back(std::move(slot));
        }
    }

    if (check.has(j, "parts")) {
        if (!j["parts"].is_array()) check.error("'parts'", "must be an array");
        int index = 0;
        for (const auto& p : j["parts"].is_array() ? j["parts"] : animfile::Json::array()) {
            // Counts before the entry is examined, so the position in a message matches the file
            // even after skipped entries.
            std::string where = item("part", animfile::ordinal(index++));
            if (!check.isObject(p, where)) continue;
            check.onlyKeys(p, {"bone", "kind", "size", "offset", "rotation", "slot", "group"}, where);
            RigPart part;
            std::string bone = check.string(p, "bone", where);
            part.bone = rig->boneIndex(bone);
            if (part.bone < 0) {
                check.error(where, "unknown bone '" + bone + "'");
                // Keeps the index valid while the remaining fields are checked; the recorded error
                // discards the rig at the end.
                part.bone = 0;
            }
            std::string kind = check.string(p, "kind", where);
            if (!parseKind(kind, part.kind)) check.error(where, "unknown kind '" + kind + "' (box, sphere, capsule, cylinder)");
            part.size = check.vector3(p, "size", where, std::nullopt);
            if (part.size.x <= 0 || part.size.y <= 0 || part.size.z <= 0) check.error(where, "size must be positive");
            part.offset = check.vector3(p, "offset", where, Vector3{});
            if (check.has(p, "rotation")) part.rotation = check.euler(p["rotation"], where + " / 'rotation'");
            part.slot = check.string(p, "slot", where);
            if (rig->slotIndex(part.slot) < 0) check.error(where, "unknown slot '" + part.slot + "'");
            part.group = check.string(p, "group", where, std::string());
            rig->parts.push_back(std::move(part));
        }
    }
    if (!check.ok()) return nullptr;
    return rig;
}

}  // namespace silk
