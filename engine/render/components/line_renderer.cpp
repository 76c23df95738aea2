/*
 * Keeps the points and look of a line and hands them to the frame as a ribbon. The setters only
 * change fields, and submit reads them, so a change shows with the next submit. World-space points
 * are passed on as they are; object-space points are transformed here, with width and colour
 * worked out for each one.
 */
#include "engine/render/components/line_renderer.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_system.h"

namespace silk {

SILK_COMPONENT(LineRenderer);

void LineRenderer::describe(Describe<LineRenderer>& d) {
    // The material field refers to an asset, so the loaders are registered before the fields are
    // described.
    registerRenderAssetLoaders();
    d.field("positions", &LineRenderer::positions);
    d.field("useWorldSpace", &LineRenderer::useWorldSpace);
    d.field("loop", &LineRenderer::loop);
    d.field("startWidth", &LineRenderer::startWidth);
    d.field("endWidth", &LineRenderer::endWidth);
    d.field("startColor", &LineRenderer::startColor);
    d.field("endColor", &LineRenderer::endColor);
    d.field("material", &LineRenderer::material);
}

void LineRenderer::setPositionCount(int count) {
    if (count < 0) {
        log::error(gameObject().path(), " (LineRenderer): a point count cannot be negative, got ", count);
        return;
    }
    // Growing from 2 points to 4 repeats the second point twice, so the added stretch has no
    // length until the points are set; shrinking drops points from the end.
    Vector3 fill = positions.empty() ? Vector3{} : positions.back();
    positions.resize(static_cast<size_t>(count), fill);
}

Vector3 LineRenderer::position(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    // Unlike setPosition, a bad index here is not logged and reads as zero.
    return positions[static_cast<size_t>(index)];
}

void LineRenderer::setPosition(int index, Vector3 p) {
    if (index < 0 || index >= positionCount()) {
        log::error(gameObject().path(), " (LineRenderer): point ", index, " set, but the line has ", positionCount(),
                   " points");
        return;
    }
    positions[static_cast<size_t>(index)] = p;
}

// The span must not view this line's own positions, since a vector cannot be assigned from its own
// elements.
void LineRenderer::setPositions(std::span<const Vector3> points) { positions.assign(points.begin(), points.end()); }

void LineRenderer::setWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
}

void LineRenderer::setColors(Color start, Color end) {
    startColor = start;
    endColor = end;
}

void LineRenderer::submit(Frame& frame, RenderSystem& system) {
    // This also keeps the divisor `last` below from being zero.
    if (positions.size() < 2) return;
    MaterialHandle m = material ? material->handle(system) : MaterialHandle{};
    if (useWorldSpace) {
        frame.line(positions, startWidth, endWidth, startColor, endColor, m, loop);
        return;
    }
    // Object space: the points follow the object, widths stay in metres.
    std::span<LinePoint> out = frame.addLine(static_cast<uint32_t>(positions.size()), m, loop);
    const Transform& t = transform();
    float last = static_cast<float>(positions.size() - 1);
    for (size_t i = 0; i < positions.size(); ++i) {
        // Runs from 0 at the first point to 1 at the last, by index and not by distance: with 5
        // points the third gets 0.5, so widths 0.1 and 0.5 give 0.3 there.
        float k = static_cast<float>(i) / last;
        out[i] = {t.transformPoint(positions[i]), lerpUnclamped(startWidth, endWidth, k), Color::lerp(startColor, endColor, k)};
    }
}

}  // namespace silk
