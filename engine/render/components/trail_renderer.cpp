/*
 * Keeps a list of timed positions, oldest first, and draws it as a ribbon. Each submit() drops
 * expired points, lays a new one if the object has moved far enough, then writes the line into the
 * frame from newest to oldest. Since points are laid and expired here, the trail advances only
 * when submit() is called.
 */
#include "engine/render/components/trail_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/render_system.h"

namespace silk {

SILK_COMPONENT(TrailRenderer);

void TrailRenderer::describe(Describe<TrailRenderer>& d) {
    registerRenderAssetLoaders();
    d.field("time", &TrailRenderer::time);
    d.field("minVertexDistance", &TrailRenderer::minVertexDistance);
    d.field("startWidth", &TrailRenderer::startWidth);
    d.field("endWidth", &TrailRenderer::endWidth);
    d.field("startColor", &TrailRenderer::startColor);
    d.field("endColor", &TrailRenderer::endColor);
    d.field("emitting", &TrailRenderer::emitting);
    d.field("maxPoints", &TrailRenderer::maxPoints);
    d.field("material", &TrailRenderer::material);
}

void TrailRenderer::submit(Frame& frame, RenderSystem& system, double now) {
    if (!emitting && points_.empty()) return;
    // Points are stored in order of birth, so the expired ones form a run at the front and the
    // count can stop at the first live one.
    size_t expired = 0;
    while (expired < points_.size() && now - points_[expired].born > time) ++expired;
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));

    Vector3 here = transform().position();
    bool head = false;
    if (emitting) {
        // A ribbon needs two points, so a smaller maxPoints is raised to 2.
        const size_t cap = static_cast<size_t>(std::max(maxPoints, 2));
        if (points_.capacity() < cap) points_.reserve(cap);
        if (points_.empty() || Vector3::distance(points_.back().position, here) >= minVertexDistance) {
            if (points_.size() >= cap) points_.erase(points_.begin());
            points_.push_back({here, now});
        } else {
            // Between laid points the ribbon still reaches the object itself.
            head = !(points_.back().position == here);
        }
    }
    // The object's own position counts as an extra vertex but is not stored, so it never ages.
    uint32_t n = static_cast<uint32_t>(points_.size()) + (head ? 1 : 0);
    if (n < 2) return;

    std::span<LinePoint> out = frame.addLine(n, material ? material->handle(system) : MaterialHandle{});
    // From the object to the tail, by age: new points at the start values, the oldest near the end ones.
    float life = std::max(time, 1e-4f);
    uint32_t k = 0;
    if (head) out[k++] = {here, startWidth, startColor};
    for (size_t i = points_.size(); i-- > 0;) {
        // With time 0.5, a point 0.2 s old has age 0.4; widths 0.2 to 0 then give 0.12.
        float age = std::clamp(static_cast<float>(now - points_[i].born) / life, 0.0f, 1.0f);
        out[k++] = {points_[i].position, lerpUnclamped(startWidth, endWidth, age), Color::lerp(startColor, endColor, age)};
    }
}

}  // namespace silk
