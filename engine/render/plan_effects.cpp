// Frame planning for the see-through world: line ribbons and sprites as vertices sorted back to front,
// and particles as instances of one camera-facing quad.

#include <algorithm>

#include "engine/render/frame_plan.h"
#include "engine/render/renderer.h"

namespace silk {

namespace {

// Writes triangles a-b-c and a-c-d as six plain vertices, without indices. The corners must be
// passed in order around the outline, or the quad folds over itself.
void pushQuad(std::vector<WorldVertex>& out, const WorldVertex& a, const WorldVertex& b, const WorldVertex& c,
              const WorldVertex& d) {
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
    out.push_back(a);
    out.push_back(c);
    out.push_back(d);
}

// A ribbon through the points, turned about its own length to face the eye at every point.
void ribbon(const Frame& frame, const LineStrip& strip, Vector3 eye, bool ortho, Vector3 viewForward,
            std::vector<WorldVertex>& out) {
    // Relies on planWorldEffects having checked the range and at least two points; with a count of
    // 0, n - 1 would wrap to a huge number.
    const LinePoint* p = frame.linePoints.data() + strip.first;
    uint32_t n = strip.count;
    // A loop has one more segment to close it: four points make four segments, or three when open.
    uint32_t segments = strip.loop ? n : n - 1;
    // Carries the last good side from point to point, so side has to be called in strip order.
    Vector3 lastSide{0, 1, 0};
    auto side = [&](uint32_t i) {
        // The tangent spans both neighbours, which bends the ribbon smoothly at a corner. In a
        // loop of four, point 0 uses points 3 and 1; an open strip's end uses itself in place of
        // the missing neighbour.
        Vector3 prev = strip.loop ? p[(i + n - 1) % n].position : p[i == 0 ? 0 : i - 1].position;
        Vector3 next = strip.loop ? p[(i + 1) % n].position : p[i + 1 >= n ? n - 1 : i + 1].position;
        Vector3 tangent = next - prev;
        // In an orthographic view all sight lines are parallel, so the eye's position plays no
        // part.
        Vector3 toEye = ortho ? -viewForward : eye - p[i].position;
        Vector3 s = Vector3::cross(tangent, toEye);
        // The cross product vanishes when the neighbours coincide or the line points straight at
        // the eye; reusing the last side avoids normalizing a zero vector.
        if (s.sqrLength() > 1e-12f) lastSide = s.normalized();
        return lastSide * (p[i].width * 0.5f);
    };
    WorldVertex prevL{}, prevR{};
    for (uint32_t k = 0; k <= segments; ++k) {
        // In a loop the last k equals n and wraps to point 0, which closes the ribbon while u
        // still reaches 1 there.
        uint32_t i = k % n;
        Vector3 s = side(i);
        Color32 c = toColor32(p[i].color);
        float u = segments > 0 ? static_cast<float>(k) / segments : 0;
        WorldVertex l{p[i].position - s, {u, 0}, c}, r{p[i].position + s, {u, 1}, c};
        if (k > 0) pushQuad(out, prevL, prevR, r, l);
        prevL = l;
        prevR = r;
    }
}

void spriteQuad(const SpriteDraw& s, const FramePlan& plan, std::vector<WorldVertex>& out) {
    Vector3 right, up, origin;
    if (s.billboard) {
        // A billboard takes only position and scale from its matrix; the camera's axes replace its
        // rotation.
        Vector3 scale = s.world.lossyScale();
        origin = s.world.position();
        right = plan.cameraRight * (s.size.x * scale.x);
        up = plan.cameraUp * (s.size.y * scale.y);
    } else {
        origin = s.world.position();
        right = s.world.transformDirection({s.size.x, 0, 0});
        up = s.world.transformDirection({0, s.size.y, 0});
    }
    // The pivot is a fraction of the size from the lower left corner, so (0.5, 0.5) centres the
    // sprite on the origin.
    Vector3 base = origin - right * s.pivot.x - up * s.pivot.y;
    Color32 c = toColor32(s.color);
    const Rect& uv = s.uv;
    WorldVertex a{base, {uv.x, uv.y}, c};
    WorldVertex b{base + up, {uv.x, uv.yMax()}, c};
    WorldVertex d{base + right + up, {uv.xMax(), uv.yMax()}, c};
    WorldVertex e{base + right, {uv.xMax(), uv.y}, c};
    pushQuad(out, a, b, d, e);
}

}  // namespace

void FramePlan::planWorldEffects(const Frame& frame, Renderer& renderer) {
    worldVertices.clear();
    worldBatches.clear();
    worldItems_.clear();
    for (uint32_t i = 0; i < frame.lines.size(); ++i) {
        const LineStrip& l = frame.lines[i];
        if (l.count < 2 || l.first + l.count > frame.linePoints.size()) continue;
        // The whole strip sorts by one depth, taken midway between its first and last points, so a
        // long line is not split around a sprite it passes.
        Vector3 mid = (frame.linePoints[l.first].position + frame.linePoints[l.first + l.count - 1].position) * 0.5f;
        worldItems_.push_back({Vector3::dot(mid - cameraPosition, cameraForward), i, false});
    }
    for (uint32_t i = 0; i < frame.sprites.size(); ++i) {
        Vector3 c = frame.sprites[i].world.position();
        worldItems_.push_back({Vector3::dot(c - cameraPosition, cameraForward), i, true});
    }
    // Farthest first; equal depths keep submission order (lines before sprites), without stable_sort's
    // scratch allocation.
    std::sort(worldItems_.begin(), worldItems_.end(), [](const WorldItem& a, const WorldItem& b) {
        if (a.depth != b.depth) return a.depth > b.depth;
        if (a.sprite != b.sprite) return !a.sprite;
        return a.index < b.index;
    });

    for (const WorldItem& item : worldItems_) {
        // A line whose material is not found keeps this default look and is still drawn.
        WorldBatch look;
        if (item.sprite) {
            const SpriteDraw& s = frame.sprites[item.index];
            look.texture = s.texture;
            // Opaque is treated as Transparent, since this pass tells apart only additive and
            // alpha blending.
            look.blend = s.blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Transparent;
        } else if (const Material* m = renderer.material(frame.lines[item.index].material)) {
            look.texture = m->texture;
            look.tint = m->color;
            look.blend = m->blend == BlendMode::Additive ? BlendMode::Additive : BlendMode::Transparent;
            look.fog = m->fog;
        }
        // Only the latest batch may grow, because joining an earlier one would break the
        // back-to-front order: looks A, B, A make three batches.
        WorldBatch* batch = worldBatches.empty() ? nullptr : &worldBatches.back();
        if (!batch || batch->texture != look.texture || !(batch->tint == look.tint) || batch->blend != look.blend ||
            batch->fog != look.fog) {
            look.firstVertex = static_cast<uint32_t>(worldVertices.size());
            worldBatches.push_back(look);
            // The pointer is taken again because push_back may have moved the batches.
            batch = &worldBatches.back();
        }
        if (item.sprite) {
            spriteQuad(frame.sprites[item.index], *this, worldVertices);
            ++stats.sprites;
        } else {
            ribbon(frame, frame.lines[item.index], cameraPosition, frame.camera.orthographic, cameraForward,
                   worldVertices);
            ++stats.lineStrips;
        }
        // Counted from the array's end, since ribbons add varying numbers of vertices: a batch
        // starting at 6 with the array now at 30 holds 24.
        batch->vertexCount = static_cast<uint32_t>(worldVertices.size()) - batch->firstVertex;
    }

    particles.clear();
    particleGroups.clear();
    for (const ParticleBatch& b : frame.particleBatches) {
        if (b.count == 0 || b.first + b.count > frame.particles.size()) continue;
        // The group's start is the position in the planned array, which differs from b.first once
        // a batch has been skipped. It must be read before the particles are added.
        particleGroups.push_back({b.texture, b.uv, b.blend, static_cast<uint32_t>(particles.size()), b.count});
        for (uint32_t i = 0; i < b.count; ++i) {
            const Particle& p = frame.particles[b.first + i];
            particles.push_back({p.position, p.size, p.rotation * kDegToRad, toColor32(p.color)});
        }
    }
    stats.particles = static_cast<int>(particles.size());
}

}  // namespace silk
