/*
 * Turns a rig and an optional body file into one skinned mesh, with triangles grouped into runs by
 * part group and slot. FigureMesh::load is the way in: it looks in the asset library first, then
 * reads the body and its includes, builds the mesh and keeps it. Body::fromJson resolves bone,
 * slot and group names to indices of the given rig, so a Body fits only that rig. Each body piece
 * is lofted as a tube of rings through its points at the bind pose, while rig parts are added as
 * plain shapes tied to one bone. Weights stay as floats until the runs are joined, then are packed
 * into bytes.
 */
#include "engine/render/figure_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/rig.h"
#include "engine/data/assets.h"

namespace silk {

using animfile::item;

// --- The body file ------------------------------------------------------------------------------

namespace {

// A point is given as a bone's name alone, which leaves `out.at` as the caller set it, or with an
// offset in that bone's own frame. On false the mistake is already recorded in `check`, and the
// caller drops the point.
bool readPoint(const animfile::Json& p, const Rig& rig, const std::string& where, animfile::Checker& check,
               BodyPoint& out) {
    std::string bone;
    if (p.is_string()) {
        bone = p.get<std::string>();
    } else if (p.is_object()) {
        check.onlyKeys(p, {"bone", "at"}, where);
        bone = check.string(p, "bone", where);
        out.at = check.vector3(p, "at", where, Vector3{});
    } else {
        check.error(where, "a point is a bone's name or {\"bone\": NAME, \"at\": [x, y, z]}");
        return false;
    }
    out.bone = rig.boneIndex(bone);
    if (out.bone < 0) {
        check.error(where, "unknown bone '" + bone + "'");
        return false;
    }
    return true;
}

// `out` must have room for `most` floats. Entries the array does not give keep the caller's
// values, which is how a section of three numbers gets a forward shift of 0 from a zeroed array. A
// failure part way leaves the earlier numbers written.
bool readNumbers(const animfile::Json& v, size_t least, size_t most, float* out) {
    if (!v.is_array() || v.size() < least || v.size() > most) return false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
    }
    return true;
}

}  // namespace

std::shared_ptr<const Body> Body::fromJson(const animfile::Json& j, const Rig& rig, animfile::Checker& check) {
    if (!check.isObject(j, "")) return nullptr;
    check.onlyKeys(j, {"pieces", "plainUv", "include"}, "");
    auto body = std::make_shared<Body>();
    body->includes = check.names(j, "include", "");
    if (check.has(j, "plainUv")) {
        float uv[2] = {};
        if (!readNumbers(j["plainUv"], 2, 2, uv)) check.error("'plainUv'", "must be [u, v]");
        body->plainUv = {uv[0], uv[1]};
    }
    // A file of gear alone may have no pieces of its own only if it adds others'.
    if (!body->includes.empty() && !check.has(j, "pieces")) return check.ok() ? body : nullptr;
    // An empty 'pieces' array is a mistake even next to 'include'; a file that only gathers others
    // leaves the key out.
    if (!check.has(j, "pieces") || !j["pieces"].is_array() || j["pieces"].empty()) {
        check.error("'pieces'", "must be a non-empty array");
        return nullptr;
    }
    int index = 0;
    for (const auto& p : j["pieces"]) {
        std::string where = item("piece", p.is_object() && p.contains("name") && p["name"].is_string()
                                              ? p["name"].get<std::string>() : animfile::ordinal(index));
        // Counted before anything can skip the piece, so the ordinals in messages match the places
        // in the file.
        ++index;
        if (!check.isObject(p, where)) continue;
        check.onlyKeys(p, {"name", "points", "sections", "attach", "blend", "round", "caps", "front", "slot", "uv",
                           "segments", "rings", "group"},
                       where);
        BodyPiece piece;
        if (!check.has(p, "points") || !p["points"].is_array() || p["points"].size() < 2) {
            check.error(where, "'points' must list at least two points");
            continue;
        }
        for (const auto& q : p["points"]) {
            BodyPoint point;
            if (readPoint(q, rig, where + " / 'points'", check, point)) piece.points.push_back(point);
        }
        if (!check.has(p, "sections") || !p["sections"].is_array() || p["sections"].empty()) {
            check.error(where, "'sections' must list at least one [t, width, depth]");
            continue;
        }
        for (const auto& s : p["sections"]) {
            float v[4] = {};
            if (!readNumbers(s, 3, 4, v) || v[1] <= 0 || v[2] <= 0) {
                check.error(where + " / 'sections'", "a section is [t, width, depth] or [t, width, depth, forward], sizes above 0");
                continue;
            }
            piece.sections.push_back({v[0], v[1], v[2], v[3]});
        }
        // Equal t values pass, and make a step: with sections at 0, 0.5, 0.5 and 1, the ring at
        // 0.5 takes the first of the pair and rings just after it start from the second.
        if (!std::is_sorted(piece.sections.begin(), piece.sections.end(),
                            [](const BodySection& a, const BodySection& b) { return a.t < b.t; }))
            check.error(where + " / 'sections'", "must run in order of t");
        std::string attach = check.string(p, "attach", where, std::string());
        if (!attach.empty()) {
            piece.attach = rig.boneIndex(attach);
            if (piece.attach < 0) check.error(where, "attach: unknown bone '" + attach + "'");
        }
        piece.blend = check.number(p, "blend", where, piece.blend);
        piece.roundness = check.number(p, "round", where, piece.roundness);
        // Written as a negated test so that a NaN is refused too.
        if (!(piece.roundness >= 1)) check.error(where, "'round' must be 1 or more");
        if (check.has(p, "caps")) {
            float c[2] = {};
            if (!readNumbers(p["caps"], 2, 2, c) || c[0] < 0 || c[1] < 0) check.error(where, "'caps' must be [start, end], 0 or more");
            piece.caps = {c[0], c[1]};
        }
        piece.front = check.vector3(p, "front", where, piece.front);
        std::string slot = check.string(p, "slot", where);
        piece.slot = rig.slotIndex(slot);
        if (piece.slot < 0) {
            check.error(where, "unknown slot '" + slot + "'");
            piece.slot = 0;
        }
        std::string group = check.string(p, "group", where, std::string());
        if (!group.empty()) {
            // The group's index is its place in rig.groups(). FigureMesh::build numbers the groups
            // of rig parts from the same list, so pieces and parts of one group end up with the
            // same number.
            const std::vector<std::string> groups = rig.groups();
            auto it = std::find(groups.begin(), groups.end(), group);
            if (it == groups.end()) check.error(where, "unknown group '" + group + "' (a rig lists a body's groups in 'bodyGroups')");
            else piece.group = static_cast<int>(it - groups.begin());
        }
        if (check.has(p, "uv")) {
            float uv[4] = {};
            if (!readNumbers(p["uv"], 4, 4, uv)) check.error(where, "'uv' must be [u0, v0, u1, v1]");
            piece.uv = {uv[0], uv[1], uv[2], uv[3]};
        }
        piece.segments = check.integer(p, "segments", where, piece.segments);
        piece.rings = check.integer(p, "rings", where, piece.rings);
        // Fewer than three segments enclose no volume, and the normals in loft need a distinct
        // neighbour on either side of each vertex.
        if (piece.segments < 3 || piece.segments > 64) check.error(where, "'segments' must be from 3 to 64");
        if (piece.rings < 2 || piece.rings > 64) check.error(where, "'rings' must be from 2 to 64");
        body->pieces.push_back(std::move(piece));
    }
    if (!check.ok()) return nullptr;
    return body;
}

// --- Generation ---------------------------------------------------------------------------------

namespace {

// Up to four bones and their weights for one vertex, before they are packed.
struct Weights {
    // Starts as full weight on bone 0, so single() has only the bone to set. Entries with weight 0
    // keep bone 0, which is a valid index and moves nothing.
    int bone[4] = {0, 0, 0, 0};
    float weight[4] = {1, 0, 0, 0};
};

Weights single(int bone) {
    Weights w;
    w.bone[0] = bone;
    return w;
}

// Geometry of one slot and group before the runs are put in order.
struct Chunk {
    // `weights` runs parallel to `mesh.vertices`: whoever adds vertices must add as many weights,
    // since the final mesh pairs them by position. A group of -1 means the piece belongs to no
    // optional group.
    int slot = 0, group = -1;
    MeshData mesh;
    std::vector<Weights> weights;
};

// Raises the size and keeps the sign, because pow of a negative number with a fractional exponent
// is NaN.
float sgnPow(float v, float e) { return std::copysign(std::pow(std::fabs(v), e), v); }

// The cross-section at t, a fraction of the piece's length, held constant before the first section
// and after the last. With widths 0.2 at t 0 and 0.1 at t 0.5, t 0.25 gives 0.15. `sections` must
// be sorted and not empty.
BodySection sectionAt(const BodyPiece& piece, float t) {
    const auto& s = piece.sections;
    if (t <= s.front().t) return s.front();
    if (t >= s.back().t) return s.back();
    for (size_t i = 1; i < s.size(); ++i) {
        if (t > s[i].t) continue;
        float k = (t - s[i - 1].t) / std::max(s[i].t - s[i - 1].t, 1e-6f);
        return {t, lerpUnclamped(s[i - 1].width, s[i].width, k), lerpUnclamped(s[i - 1].depth, s[i].depth, k),
                lerpUnclamped(s[i - 1].forward, s[i].forward, k)};
    }
    return s.back();
}

// Where the weight passes from one bone to the next along a piece.
struct Joint {
    // `at` is a distance along the piece in the same units as the points, not a fraction; the
    // blend covers `half` on either side of it.
    float at = 0, half = 0;
    int from = 0, to = 0;
};

// Joints must be in order along the piece with blends that do not overlap, since the first one not
// yet passed decides. For a joint at 0.3 with half 0.05, s up to 0.25 is all `from`, 0.3 is half
// and half, and 0.35 onwards is all `to`.
Weights weightsAt(const std::vector<Joint>& joints, int first, float s) {
    int bone = first;
    for (const Joint& j : joints) {
        if (s >= j.at + j.half) {
            bone = j.to;
            continue;
        }
        if (s > j.at - j.half) {
            float u = smoothStep(0, 1, (s - (j.at - j.half)) / (2 * j.half));
            Weights w;
            w.bone[0] = j.from;
            w.weight[0] = 1 - u;
            w.bone[1] = j.to;
            w.weight[1] = u;
            return w;
        }
        break;
    }
    return single(bone);
}

// Appends one piece to the chunk: points to model space, joints, ring positions, rings with end
// caps, vertices, normals, then triangles. The winding is not settled here; build() runs
// faceOutwards over the new triangles afterwards. The piece needs at least two points.
void loft(const BodyPiece& piece, const std::vector<Pose::value_type>& bind, Chunk& out) {
    const size_t n = piece.points.size();
    std::vector<Vector3> pts(n);
    std::vector<float> along(n, 0);
    for (size_t i = 0; i < n; ++i) {
        const BoneLocal& b = bind[piece.points[i].bone];
        pts[i] = b.position + b.rotation * piece.points[i].at;
        if (i) along[i] = along[i - 1] + Vector3::distance(pts[i], pts[i - 1]);
    }
    // Kept above zero because ring positions are divided by it to find their section.
    const float length = std::max(along.back(), 1e-4f);

    // Joints: into the attach bone at the start, between owners of consecutive segments, and into the
    // last point's bone at the end.
    std::vector<Joint> joints;
    int first = piece.points[0].bone;
    // The attach joint sits at distance 0, so the first ring is shared evenly between the attach
    // bone and the piece's own. The start cap has negative distances and leans further towards the
    // attach bone, which holds the piece to the body when the joint bends.
    if (piece.attach >= 0 && piece.attach != first) {
        joints.push_back({0, piece.blend, piece.attach, first});
        first = piece.attach;
    }
    // The stretch between two points belongs to the bone of the first, so the weight changes hands
    // at the point naming another bone. An arm with points on upper arm, forearm and hand at 0,
    // 0.3 and 0.55 gets joints at 0.3 and 0.55.
    for (size_t i = 1; i < n; ++i) {
        int owner = piece.points[i - 1].bone;
        int next = i + 1 < n ? piece.points[i].bone : piece.points[i].bone;
        if (next != owner) joints.push_back({along[i], piece.blend, owner, next});
    }
    // Each blend may reach at most halfway to the next joint, or weightsAt would jump where two
    // overlap. Joints 0.25 apart with a blend of 0.2 are both cut to 0.125 and just meet. The
    // floor keeps weightsAt from dividing by zero.
    for (size_t k = 0; k < joints.size(); ++k) {
        float room = 1e9f;
        if (k > 0) room = std::min(room, (joints[k].at - joints[k - 1].at) * 0.5f);
        if (k + 1 < joints.size()) room = std::min(room, (joints[k + 1].at - joints[k].at) * 0.5f);
        joints[k].half = std::max(std::min(joints[k].half, room), 1e-3f);
    }

    // The tangent is that of the straight stretch s lies on, and a distance exactly at an inner
    // point counts to the stretch before it.
    auto pointAt = [&](float s, Vector3& tangent) {
        size_t seg = 0;
        while (seg + 2 < n && s > along[seg + 1]) ++seg;
        Vector3 d = pts[seg + 1] - pts[seg];
        float len = std::max(along[seg + 1] - along[seg], 1e-6f);
        tangent = d / len;
        return pts[seg] + tangent * (s - along[seg]);
    };

    // Rings along the body: evenly spread, and more across each joint so a bend keeps its volume.
    std::vector<float> ss;
    // Long pieces get more rings than they ask for, so the gaps stay at 0.06 or less. A length of
    // 0.55 needs at least 11 rings, 0.055 apart.
    const int even = std::max(piece.rings, static_cast<int>(std::ceil(length / 0.06f)) + 1);
    for (int i = 0; i < even; ++i) ss.push_back(length * i / (even - 1));
    for (const Joint& j : joints)
        for (float k : {-0.5f, 0.0f, 0.5f}) ss.push_back(std::clamp(j.at + k * j.half, 0.0f, length));
    // Sorting first lets the next loop drop rings closer than 0.008 to the last one kept, since
    // joint rings often fall next to even ones.
    std::sort(ss.begin(), ss.end());
    std::vector<float> rings;
    for (float s : ss)
        if (rings.empty() || s - rings.back() > 0.008f) rings.push_back(s);
    // The thinning may have dropped the ring at the very end; without it the tube would stop short
    // of where the end cap starts.
    if (length - rings.back() > 1e-4f) rings.push_back(length);

    // `scale` shrinks the cross-section within a cap. `s` is the distance along the piece, below 0
    // in the start cap and beyond the length in the end cap. A pole has all its vertices at the
    // centre.
    struct Ring {
        Vector3 center, tangent;
        BodySection section;
        float scale, s;
        bool pole;
    };
    std::vector<Ring> all;
    const int capRings = 3;
    BodySection s0 = sectionAt(piece, 0), s1 = sectionAt(piece, 1);
    Vector3 t0, t1;
    Vector3 p0 = pointAt(0, t0), p1 = pointAt(length, t1);
    // A cap's height is a share of half the narrower side of the end section: 1 on a section 0.1
    // by 0.08 gives a dome 0.04 high, 0 a flat end.
    float cap0 = piece.caps.x * std::min(s0.width, s0.depth) * 0.5f;
    float cap1 = piece.caps.y * std::min(s1.width, s1.depth) * 0.5f;
    // Quarter-circle steps at 90, 60 and 30 degrees, the tip first, so that `all` runs from one
    // end to the other. The triangles and normals below rely on neighbouring entries being
    // neighbouring rings.
    for (int k = capRings; k >= 1; --k) {
        float phi = 0.5f * kPi * k / capRings;
        all.push_back({p0 - t0 * (cap0 * std::sin(phi)), t0, s0, std::cos(phi), -cap0 * std::sin(phi), k == capRings});
    }
    for (float s : rings) {
        Vector3 t;
        Vector3 c = pointAt(s, t);
        all.push_back({c, t, sectionAt(piece, s / length), 1, s, false});
    }
    for (int k = 1; k <= capRings; ++k) {
        float phi = 0.5f * kPi * k / capRings;
        all.push_back({p1 + t1 * (cap1 * std::sin(phi)), t1, s1, std::cos(phi), length + cap1 * std::sin(phi), k == capRings});
    }
    // A flat cap is a pole at the centre of the end ring.
    if (cap0 <= 0) all[capRings - 1].center = p0, all[capRings - 1].s = 0;
    if (cap1 <= 0) all.back().center = p1, all.back().s = length;

    // One column more than there are segments: the first and last share a place but have different
    // u, so the texture does not run backwards across the seam.
    const int seg = piece.segments, cols = seg + 1;
    // The section is a superellipse: 'round' 2 is a plain ellipse, 1 a diamond, and higher values
    // come closer to a box. At 45 degrees, 2 reaches 0.71 of the half width and 4 reaches 0.84.
    const float exponent = 2.0f / piece.roundness;
    const float total = length + cap0 + cap1;
    uint32_t base = static_cast<uint32_t>(out.mesh.vertices.size());
    std::vector<Vector3> ringCenters;
    for (const Ring& r : all) {
        // The part of `front` square to the tangent, so that rings do not twist against each other
        // as the piece turns.
        Vector3 f = piece.front - r.tangent * Vector3::dot(piece.front, r.tangent);
        // `front` runs nearly along the piece here and gives no usable direction, so up is taken
        // instead, or forward where the piece itself is close to vertical.
        if (f.sqrLength() < 0.01f) {
            Vector3 alt = std::fabs(r.tangent.y) < 0.9f ? Vector3::up() : Vector3::forward();
            f = alt - r.tangent * Vector3::dot(alt, r.tangent);
        }
        f = f.normalized();
        Vector3 side = Vector3::cross(r.tangent, f).normalized();
        Vector3 c = r.center + f * r.section.forward;
        ringCenters.push_back(c);
        // The caps share the v range with the tube. With length 0.5 and caps of 0.04 and 0.06, the
        // tip is at 0, the first ring of the tube at 0.04 / 0.6 and the last at 0.54 / 0.6.
        float v = piece.uv.y + (piece.uv.w - piece.uv.y) * clamp01((r.s + cap0) / total);
        Weights w = weightsAt(joints, first, r.s);
        for (int j = 0; j < cols; ++j) {
            float u = static_cast<float>(j) / seg;
            // Runs from -180 to 180 degrees with 0 at the front, which puts the middle of the
            // texture in front and the seam at the back.
            float phi = 2 * kPi * (u - 0.5f);
            Vector3 local = side * (sgnPow(std::sin(phi), exponent) * r.section.width * 0.5f) +
                            f * (sgnPow(std::cos(phi), exponent) * r.section.depth * 0.5f);
            Vertex vert;
            vert.position = r.pole ? c : c + local * r.scale;
            vert.uv = {piece.uv.x + (piece.uv.z - piece.uv.x) * u, v};
            out.mesh.vertices.push_back(vert);
            out.weights.push_back(w);
        }
    }
    // Normals across the lattice: around × along, turned outwards.
    const int rows = static_cast<int>(all.size());
    auto at = [&](int r, int c) -> Vertex& { return out.mesh.vertices[base + r * cols + c]; };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            Vector3 out_ = at(r, c).position - ringCenters[r];
            Vector3 n;
            // Vertices of a pole coincide, so differences around it are zero; the normal points
            // straight out of that end instead.
            if (all[r].pole) {
                n = r == 0 ? -all[r].tangent : all[r].tangent;
            } else {
                // The seam's two columns take the same neighbours, so their normals agree and no
                // line shows in the shading. With 8 segments, columns 0 and 8 both use 7 and 1.
                int cc = c % seg;
                Vector3 du = at(r, (cc + 1) % seg).position - at(r, (cc + seg - 1) % seg).position;
                Vector3 dv = at(std::min(r + 1, rows - 1), c).position - at(std::max(r - 1, 0), c).position;
                n = Vector3::cross(du, dv);
                if (n.sqrLength() < 1e-14f) n = out_;
                // The cross product's sign depends on how the lattice runs, so it is turned to
                // point away from the ring's centre.
                if (Vector3::dot(n, out_) < 0) n = -n;
            }
            at(r, c).normal = n.normalized();
        }
    }
    for (int r = 0; r + 1 < rows; ++r) {
        for (int c = 0; c < seg; ++c) {
            uint32_t a = base + r * cols + c, b = a + 1, d = a + cols, e = d + 1;
            // Each cell is two triangles, one with its edge on this ring and one with its edge on
            // the next. Where that ring is a pole the edge has no length, so the triangle is left
            // out.
            if (!all[r].pole) out.mesh.indices.insert(out.mesh.indices.end(), {a, b, e});
            if (!all[r + 1].pole) out.mesh.indices.insert(out.mesh.indices.end(), {a, e, d});
        }
    }
}

// Every triangle wound so it faces the way its vertices' normals do.
void faceOutwards(MeshData& m, size_t firstIndex) {
    // Starts at `firstIndex` so that only the piece just added is gone through; it must be a
    // multiple of three. The normals have to be set already.
    for (size_t i = firstIndex; i + 2 < m.indices.size(); i += 3) {
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &c = m.vertices[m.indices[i + 2]];
        Vector3 face = Vector3::cross(b.position - a.position, c.position - a.position);
        if (Vector3::dot(face, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[i + 1], m.indices[i + 2]);
    }
}

// A rig part as a figure wears it: rounder shapes with fewer rows than a prop's, since a figure carries
// many of them in one mesh.
MeshData partShape(const RigPart& p) {
    MeshData unit, out;
    switch (p.kind) {
        case PartKind::Box: return shapes::box(p.size);
        // An eye or a button a few centimetres across shows no facets at any distance it is seen from.
        case PartKind::Sphere:
            unit = std::max({p.size.x, p.size.y, p.size.z}) < 0.06f ? shapes::sphere(0.5f, 6, 4) : shapes::sphere(0.5f, 10, 7);
            break;
        case PartKind::Cylinder: unit = shapes::cylinder(0.5f, 1.0f, 10); break;
        case PartKind::Capsule: {
            // Scaling a unit capsule to the size would squash its ends, so it is made with the
            // right proportions first. A size of 0.1, 0.3, 0.1 gives height 3 and a scale of 0.1
            // on every axis, which leaves the ends round.
            float width = std::max(std::max(p.size.x, p.size.z), 1e-4f);
            float height = std::max(1.0f, p.size.y / width);
            out.append(shapes::capsule(0.5f, height, 10, 3), Matrix4::scale({p.size.x, p.size.y / height, p.size.z}));
            return out;
        }
    }
    out.append(unit, Matrix4::scale(p.size));
    return out;
}

Matrix4 boneMatrix(const BoneLocal& b) { return Matrix4::trs(b.position, b.rotation); }

// Scales the weights to bytes that add up to 255. Two halves both round to 128, one too many, so
// the first becomes 127. Bone numbers are cut to a byte, so they must fit one.
SkinWeights pack(const Weights& w) {
    SkinWeights out;
    float sum = 0;
    for (float v : w.weight) sum += std::max(v, 0.0f);
    int given = 0, strongest = 0;
    for (int k = 0; k < 4; ++k) {
        out.bone[k] = static_cast<uint8_t>(w.bone[k]);
        int q = static_cast<int>(std::lround(std::max(w.weight[k], 0.0f) / std::max(sum, 1e-6f) * 255.0f));
        out.weight[k] = static_cast<uint8_t>(q);
        given += q;
        if (w.weight[k] > w.weight[strongest]) strongest = k;
    }
    // Rounding must not lose or add weight: the strongest bone takes the difference.
    out.weight[strongest] = static_cast<uint8_t>(out.weight[strongest] + (255 - given));
    return out;
}

}  // namespace

// `body` may be null, which leaves the rig's parts alone. The bind pose in model space places all
// vertices, and its inverse matrices take them back to each bone's frame when the figure is posed.
std::shared_ptr<FigureMesh> FigureMesh::build(const Rig& rig, const Body* body) {
    auto figure = std::make_shared<FigureMesh>();
    const Pose bind = rig.modelSpace(rig.bindPose());
    figure->inverseBind.reserve(bind.size());
    for (const BoneLocal& b : bind) figure->inverseBind.push_back(boneMatrix(b).inverse());

    const std::vector<std::string> groups = rig.groups();
    std::vector<Chunk> chunks;
    // Returns a reference into `chunks`, which the next call may move as the vector grows, so it
    // must not be kept across calls.
    auto chunkFor = [&](int slot, int group) -> Chunk& {
        for (Chunk& c : chunks)
            if (c.slot == slot && c.group == group) return c;
        chunks.push_back({slot, group, {}, {}});
        return chunks.back();
    };
    if (body) {
        for (const BodyPiece& piece : body->pieces) {
            Chunk& c = chunkFor(piece.slot, piece.group);
            size_t firstIndex = c.mesh.indices.size();
            loft(piece, bind, c);
            faceOutwards(c.mesh, firstIndex);
        }
    }
    // With a body, a part shares its slot's texture with the lofted pieces, so its own shape
    // coordinates would pick up unrelated parts of the picture. All its vertices take this one
    // spot instead.
    const Vector2 plain = body ? body->plainUv : Vector2{0.5f, 0.5f};
    for (const RigPart& p : rig.parts) {
        int group = -1;
        if (!p.group.empty()) group = static_cast<int>(std::find(groups.begin(), groups.end(), p.group) - groups.begin());
        Chunk& c = chunkFor(std::max(rig.slotIndex(p.slot), 0), group);
        MeshData shape = partShape(p);
        if (body)
            for (Vertex& v : shape.vertices) v.uv = plain;
        c.mesh.append(shape, boneMatrix(bind[p.bone]) * Matrix4::trs(p.offset, p.rotation));
        // The weights match the vertices before the append, so the resize fills in just the new
        // ones, each fully on the part's bone.
        c.weights.resize(c.mesh.vertices.size(), single(p.bone));
    }
    // Puts the pieces of no group first, as -1 sorts lowest, then each group together in slot
    // order.
    std::stable_sort(chunks.begin(), chunks.end(), [](const Chunk& a, const Chunk& b) {
        return a.group != b.group ? a.group < b.group : a.slot < b.slot;
    });

    MeshData& mesh = figure->mesh;
    for (const Chunk& c : chunks) {
        if (c.mesh.indices.empty()) continue;
        // Chunk indices count from the chunk's own first vertex, so they are shifted by the
        // vertices already in the mesh.
        uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        FigureRun run{c.slot, c.group, static_cast<uint32_t>(mesh.indices.size()),
                      static_cast<uint32_t>(c.mesh.indices.size())};
        mesh.vertices.insert(mesh.vertices.end(), c.mesh.vertices.begin(), c.mesh.vertices.end());
        for (uint32_t i : c.mesh.indices) mesh.indices.push_back(base + i);
        for (const Weights& w : c.weights) mesh.skin.push_back(pack(w));
        figure->runs.push_back(run);
    }

    // Each bone's reach, in its own frame, over the vertices it moves most.
    std::vector<Bounds> boxes(bind.size());
    std::vector<bool> used(bind.size(), false);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const SkinWeights& w = mesh.skin[i];
        // A vertex counts only for its strongest bone, the first one on a tie. Measured in that
        // bone's frame, the reach moves along with the bone in any pose.
        int k = static_cast<int>(std::max_element(w.weight, w.weight + 4) - w.weight);
        int b = w.bone[k];
        Vector3 p = figure->inverseBind[b].transformPoint(mesh.vertices[i].position);
        if (!used[b]) boxes[b] = {p, p};
        boxes[b].min = Vector3::min(boxes[b].min, p);
        boxes[b].max = Vector3::max(boxes[b].max, p);
        used[b] = true;
    }
    // Bones that lead no vertex keep a default reach.
    figure->reach.resize(bind.size());
    for (size_t b = 0; b < bind.size(); ++b)
        if (used[b]) figure->reach[b] = {boxes[b].center(), boxes[b].extents().length()};
    return figure;
}

namespace {

// A body file and those it includes, their pieces in one body; null after logging every mistake.
std::shared_ptr<const Body> readBody(const Rig& rig, const std::string& name, std::vector<std::string>& seen,
                                     std::string& error) {
    const std::string path = "bodies/" + name + ".json";
    // Names stay in `seen` for the whole load, not just along one chain of includes, so a file can
    // be read only once however it is reached. This is also what ends a circle of includes.
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
        error = path + " includes itself";
        return nullptr;
    }
    seen.push_back(name);
    std::string text;
    if (!assets::readText(path, text, error)) return nullptr;
    animfile::Checker check(path);
    auto json = check.parse(text);
    std::shared_ptr<const Body> own = json ? Body::fromJson(*json, rig, check) : nullptr;
    if (!own) {
        error = path + " has mistakes (listed above)";
        return nullptr;
    }
    if (own->includes.empty()) return own;
    // A copy, since the parsed body is const. It keeps this file's `plainUv`; an included file
    // adds its pieces, after the ones already there, and nothing else.
    auto body = std::make_shared<Body>(*own);
    for (const std::string& inc : own->includes) {
        std::shared_ptr<const Body> more = readBody(rig, inc, seen, error);
        if (!more) {
            // Each level puts its own path in front, so the message reads as the chain of includes
            // down to the file that failed.
            error = path + ": include \"" + inc + "\": " + error;
            return nullptr;
        }
        body->pieces.insert(body->pieces.end(), more->pieces.begin(), more->pieces.end());
    }
    if (body->pieces.empty()) {
        error = path + " and what it includes have no pieces";
        return nullptr;
    }
    return body;
}

}  // namespace

std::shared_ptr<const FigureMesh> FigureMesh::load(const Rig& rig, const std::string& rigKey, const std::string& body,
                                                   std::string& error) {
    // Checked before anything is read, because pack() stores bone numbers in a byte.
    if (rig.bones.size() > static_cast<size_t>(kMaxSkinBones)) {
        error = "the rig has " + std::to_string(rig.bones.size()) + " bones, a skinned figure at most " +
                std::to_string(kMaxSkinBones);
        return nullptr;
    }
    assets::Library& library = assets::library();
    // The mesh holds the rig's bone, slot and group numbers, so the key names the rig as well as
    // the body. `rigKey` must therefore tell rigs apart.
    const std::string key = rigKey + "|" + (body.empty() ? std::string("parts") : library.key("bodies/" + body + ".json"));
    if (std::shared_ptr<const FigureMesh> kept = library.find<const FigureMesh>(key)) return kept;
    std::shared_ptr<const Body> lofted;
    if (!body.empty()) {
        std::vector<std::string> seen;
        lofted = readBody(rig, body, seen, error);
        if (!lofted) return nullptr;
    }
    // Only a finished mesh is kept; a failed load returns earlier, so the next call tries the
    // files again. An empty body name leaves `lofted` null, and the mesh is built from the rig's
    // parts.
    return library.keep(key, std::shared_ptr<const FigureMesh>(build(rig, lofted.get())));
}

}  // namespace silk
