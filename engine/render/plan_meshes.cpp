// Frame planning for meshes: frustum culling, grouping equal (material, mesh) runs into instanced
// calls, transparent meshes back to front, and the casters of the sun's shadow map.

#include <algorithm>

#include "engine/render/frame_plan.h"
#include "engine/render/renderer.h"

namespace silk {

namespace {

// A half-space: a point p lies on the inner side when dot(n, p) + d is at least 0. Since n has
// unit length, that sum is a distance in world units and can be compared with a sphere's radius.
struct Plane {
    Vector3 n;
    float d;
};

// A point is in view when its clip x, y and z each lie between -w and w. Each limit is a sum or
// difference of matrix rows: x >= -w becomes (r3 + r0) · p >= 0, so the normals point into the
// view.
void frustumPlanes(const Matrix4& vp, Plane out[6]) {
    Vector4 r0 = vp.row(0), r1 = vp.row(1), r2 = vp.row(2), r3 = vp.row(3);
    Vector4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        float len = raw[i].xyz().length();
        // A degenerate matrix can give a row without a direction; dividing by 1 keeps infinities
        // and NaNs out of the test.
        if (len < 1e-12f) len = 1;
        out[i] = {raw[i].xyz() / len, raw[i].w / len};
    }
}

// Rejects a sphere only when it lies wholly behind one plane, so one near a corner of the frustum
// may pass while out of view. That costs a draw but never drops a visible mesh.
bool sphereVisible(const Plane planes[6], Vector3 c, float r) {
    for (int i = 0; i < 6; ++i)
        if (Vector3::dot(planes[i].n, c) + planes[i].d < -r) return false;
    return true;
}

uint32_t slotIndex(uint32_t id) { return SlotTable<int>::indexOf(id); }

// World-space bounding sphere of a mesh draw: the bounds' centre carried by the matrix, the radius
// grown by its largest axis scale (one root of the largest squared column for three).
void worldSphere(const MeshInfo& info, const Matrix4& world, Vector3& center, float& radius) {
    const float* m = world.m;
    Vector3 p = info.bounds.center();
    center = {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
              m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    float sx = m[0] * m[0] + m[1] * m[1] + m[2] * m[2];
    float sy = m[4] * m[4] + m[5] * m[5] + m[6] * m[6];
    float sz = m[8] * m[8] + m[9] * m[9] + m[10] * m[10];
    // Columns scaled by 1, 2 and 3 give squares 1, 4 and 9, so a mesh radius of 0.5 becomes 1.5.
    radius = info.radius * std::sqrt(std::max({sx, sy, sz}));
}

// Turns keys sorted so equal (material, mesh) pairs sit together into instanced groups.
void groupRuns(const std::vector<MeshDraw>& draws, const auto& keys, size_t begin, size_t end,
               std::vector<Matrix4>& instances, std::vector<MeshGroup>& groups) {
    for (size_t i = begin; i < end; ++i) {
        const MeshDraw& d = draws[keys[i].draw];
        // A group names one contiguous range of `instances`, an array the opaque, transparent and
        // shadow groups share, so it may grow only while its range ends at the array's end. Meshes
        // A, A, B of one material starting at instance 0 give ranges (0, 2) and (2, 1).
        if (groups.empty() || groups.back().mesh != d.mesh || groups.back().material != d.material ||
            groups.back().firstInstance + groups.back().count != instances.size()) {
            groups.push_back({d.mesh, d.material, static_cast<uint32_t>(instances.size()), 0});
        }
        instances.push_back(d.world);
        ++groups.back().count;
    }
}

}  // namespace

void FramePlan::build(const Frame& frame, Renderer& renderer, Vector2 screenSize, bool shadowsAllowed) {
    stats = {};
    screen = screenSize;
    const Camera& cam = frame.camera;
    viewport = cam.pixelRect(screenSize);
    view = cam.view();
    projection = cam.projection(cam.aspect(screenSize));
    viewProjection = projection * view;
    cameraPosition = cam.position;
    cameraForward = cam.forward().normalized();
    cameraRight = cam.right().normalized();
    cameraUp = cam.up().normalized();
    shadowsOn = shadowsAllowed && frame.shadows.enabled && frame.sun.shadows && frame.sun.intensity > 0;

    instances.clear();
    opaque.clear();
    transparent.clear();
    shadow.clear();
    skinnedOpaque.clear();
    skinnedTransparent.clear();
    skinnedShadow.clear();
    outlined.clear();
    // The order matters: planMeshes fills culls_, which planShadows reads, and planShadows sets
    // the light box that planSkinned tests against. The draw call count below needs all the lists
    // finished.
    planMeshes(frame, renderer);
    if (shadowsOn) planShadows(frame, renderer);
    planSkinned(frame, renderer);
    planWorldEffects(frame, renderer);
    planUi(frame, renderer);

    bool skyPass = cam.clear == ClearMode::Sky && frame.sky.gradient;
    stats.drawCalls = static_cast<int>(opaque.size() + outlined.size() + transparent.size() + shadow.size() +
                                       skinnedOpaque.size() + skinnedTransparent.size() + skinnedShadow.size() +
                                       worldBatches.size() + particleGroups.size() + uiBatches.size()) +
                      (skyPass ? 1 : 0);
}

void FramePlan::planMeshes(const Frame& frame, Renderer& renderer) {
    Plane planes[6];
    frustumPlanes(viewProjection, planes);
    keys_.clear();
    // One entry per mesh draw, at the same index, kept for planShadows. Entries of kind None keep
    // an old centre and radius, so check the kind first.
    culls_.resize(frame.meshDraws.size());
    size_t opaqueCount = 0;
    for (uint32_t i = 0; i < frame.meshDraws.size(); ++i) {
        const MeshDraw& d = frame.meshDraws[i];
        const MeshInfo* info = renderer.meshInfo(d.mesh);
        const Material* mat = renderer.material(d.material);
        DrawCull& cull = culls_[i];
        cull.kind = !info || !mat || info->indexCount == 0 || info->skinned ? DrawCull::None
                    : mat->transparent()                   ? DrawCull::Transparent
                                                           : DrawCull::Opaque;
        if (cull.kind == DrawCull::None) continue;
        worldSphere(*info, d.world, cull.center, cull.radius);
        const Vector3 c = cull.center;
        const float r = cull.radius;
        // The cull entry is already filled here, so a mesh outside the view can still throw a
        // shadow into it.
        if (!sphereVisible(planes, c, r)) {
            ++stats.culled;
            continue;
        }
        float depth = Vector3::dot(c - cameraPosition, cameraForward);
        bool see = cull.kind == DrawCull::Transparent;
        // Opaque first, by material then mesh; transparent after, farthest first.
        uint64_t key;
        if (see) {
            // Nearness shrinks with distance, so far draws sort first: depth 10 gives 2e9 - 640
            // and depth 20 gives 2e9 - 1280. The clamp keeps it from going negative, and it stays
            // below 2^31, so the shift never reaches bit 63, which marks transparent draws.
            auto nearness = static_cast<uint64_t>(2.0e9f - std::clamp(depth * 64.0f, 0.0f, 2.0e9f));
            key = (1ull << 63) | (nearness << 24);
        } else {
            // The material takes the high bits, so draws sharing one stay together whatever their
            // mesh: material slot 3 with mesh slot 5 gives (3 << 24) | 5. The mesh slot has to fit
            // in 24 bits to stay clear of the material.
            key = (static_cast<uint64_t>(slotIndex(d.material.id)) << 24) | slotIndex(d.mesh.id);
        }
        keys_.push_back({key, i, depth});
        if (!see) ++opaqueCount;
        ++stats.meshDraws;
        stats.triangles += static_cast<int>(info->indexCount / 3);
    }
    // std::sort does not keep equal elements in order, so the draw index breaks ties and equal
    // keys stay in submission order.
    std::sort(keys_.begin(), keys_.end(), [](const DrawKey& a, const DrawKey& b) {
        return a.key != b.key ? a.key < b.key : a.draw < b.draw;
    });
    groupRuns(frame.meshDraws, keys_, 0, opaqueCount, instances, opaque);
    // Only neighbours merge, so instancing never disturbs the back-to-front order.
    groupRuns(frame.meshDraws, keys_, opaqueCount, keys_.size(), instances, transparent);
    stats.meshGroups = static_cast<int>(opaque.size() + transparent.size());
    // Holds indices into `opaque`, not copies; they are valid only while that list stays
    // unchanged.
    for (uint32_t g = 0; g < opaque.size(); ++g) {
        const Material* m = renderer.material(opaque[g].material);
        if (m && m->outlined()) outlined.push_back(g);
    }
    stats.outlines = static_cast<int>(outlined.size());
    // Counts material changes in list order, carried over from opaque to transparent: A, A, B, A
    // counts 3.
    MaterialHandle last;
    for (const auto* list : {&opaque, &transparent}) {
        for (const MeshGroup& g : *list) {
            if (g.material != last) ++stats.materialBatches;
            last = g.material;
        }
    }
}

void FramePlan::planShadows(const Frame& frame, Renderer& renderer) {
    const Camera& cam = frame.camera;
    float distance = std::max(frame.shadows.distance, cam.nearClip + 1.0f);
    // A sphere around the slice of the view that gets shadows; its size never changes with the camera's
    // turn, so the map's texels stay put and shadow edges do not crawl.
    Vector3 corners[8];
    // Bit 0 of k picks the side in x, bit 1 the side in y, and k below 4 the near end: k = 5 is x
    // = screen.x, y = 0 at the far distance.
    for (int k = 0; k < 8; ++k) {
        float depth = k < 4 ? cam.nearClip : distance;
        Vector2 p{(k & 1) ? screen.x : 0.0f, (k & 2) ? screen.y : 0.0f};
        corners[k] = cam.screenToWorldPoint({p.x, p.y, depth}, screen);
    }
    Vector3 focus = cameraPosition + cameraForward * ((cam.nearClip + distance) * 0.5f);
    float radius = 0;
    for (const Vector3& c : corners) radius = std::max(radius, Vector3::distance(c, focus));
    // Rounding up hides small float differences between frames that would otherwise change the
    // texel size.
    radius = std::ceil(radius);

    Vector3 dir = frame.sun.direction.normalized();
    if (dir.sqrLength() < kEpsilon) dir = Vector3::down();
    // lookAt needs an up vector that is not parallel to the light, so a nearly vertical sun uses
    // forward.
    Vector3 up = std::fabs(dir.y) > 0.99f ? Vector3::forward() : Vector3::up();
    Matrix4 lightView = Matrix4::lookAt(Vector3::zero(), dir, up);
    Vector3 f = lightView.transformPoint(focus);
    // Moving the box in whole texels keeps the map's grid fixed in the world. With radius 32 and a
    // 2048 map a texel is 0.03125, so x = 10.05 snaps to 10.03125.
    float texel = 2 * radius / std::max(renderer.settings().shadowMapSize, 16);
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    // The box reaches three radii towards the sun, to catch casters standing outside the lit
    // slice, but only one radius beyond the focus.
    float zNear = f.z - radius * 3, zFar = f.z + radius;
    lightViewProjection =
        Matrix4::orthographic(f.x - radius, f.x + radius, f.y - radius, f.y + radius, zNear, zFar) * lightView;

    lightView_ = lightView;
    lightBox_ = {f.x, f.y, radius, zNear, zFar};
    keys_.clear();
    for (uint32_t i = 0; i < frame.meshDraws.size(); ++i) {
        const MeshDraw& d = frame.meshDraws[i];
        const DrawCull& cull = culls_[i];
        if (!d.castShadows || cull.kind != DrawCull::Opaque) continue;
        if (!inShadowMap(cull.center, cull.radius)) continue;
        // Keyed by mesh alone: shadow groups carry no material, so draws of one mesh in different
        // materials share a call.
        keys_.push_back({d.mesh.id, i, 0});
    }
    std::sort(keys_.begin(), keys_.end(), [](const DrawKey& a, const DrawKey& b) {
        return a.key != b.key ? a.key < b.key : a.draw < b.draw;
    });
    for (const DrawKey& k : keys_) {
        const MeshDraw& d = frame.meshDraws[k.draw];
        if (shadow.empty() || shadow.back().mesh != d.mesh)
            shadow.push_back({d.mesh, {}, static_cast<uint32_t>(instances.size()), 0});
        instances.push_back(d.world);
        ++shadow.back().count;
    }
    stats.shadowCasters = static_cast<int>(keys_.size());
}

// Tests the sphere against the light's box grown by r on every side. The box is set in
// planShadows, so call this only when shadowsOn holds for the frame.
bool FramePlan::inShadowMap(Vector3 center, float r) const {
    const LightBox& b = lightBox_;
    Vector3 l = lightView_.transformPoint(center);
    return std::fabs(l.x - b.x) <= b.radius + r && std::fabs(l.y - b.y) <= b.radius + r && l.z + r >= b.zNear &&
           l.z - r <= b.zFar;
}

// Skinned figures cull by the sphere their bones give, and are drawn one run at a time: their bone
// matrices differ, so there is nothing to instance.
void FramePlan::planSkinned(const Frame& frame, Renderer& renderer) {
    if (frame.skinnedDraws.empty()) return;
    Plane planes[6];
    frustumPlanes(viewProjection, planes);
    for (uint32_t i = 0; i < frame.skinnedDraws.size(); ++i) {
        const SkinnedDraw& d = frame.skinnedDraws[i];
        const MeshInfo* info = renderer.meshInfo(d.mesh);
        const Material* mat = renderer.material(d.material);
        if (!info || !mat || d.indexCount == 0 || d.boneCount == 0) continue;
        // A run reaching past the mesh's indices or the frame's bones is skipped whole, not
        // trimmed.
        if (d.firstIndex + d.indexCount > info->indexCount || d.firstBone + d.boneCount > frame.bones.size()) continue;
        bool opaqueRun = !mat->transparent();
        // Comes before the view test so that a figure off screen still casts its shadow; it may
        // then count both as a caster and as culled.
        if (shadowsOn && opaqueRun && d.castShadows && inShadowMap(d.center, d.radius)) {
            skinnedShadow.push_back(i);
            ++stats.shadowCasters;
        }
        if (!sphereVisible(planes, d.center, d.radius)) {
            ++stats.culled;
            continue;
        }
        (opaqueRun ? skinnedOpaque : skinnedTransparent).push_back(i);
        ++stats.meshDraws;
        ++stats.skinnedDraws;
        stats.triangles += static_cast<int>(d.indexCount / 3);
    }
}

}  // namespace silk
