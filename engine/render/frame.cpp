/*
 * Appends one frame's draw data to flat lists and empties them again. Line points, particles and
 * text characters lie end to end in shared arrays, and a small record holds each run's start and
 * length as indices, which stay right when the array moves. Quads and texts live in separate
 * lists, so uiOrder records the sequence across both.
 */
#include "engine/render/frame.h"

namespace silk {

void Frame::clear() {
    spotLightCount = 0;
    meshDraws.clear();
    skinnedDraws.clear();
    bones.clear();
    linePoints.clear();
    lines.clear();
    sprites.clear();
    particles.clear();
    particleBatches.clear();
    uiQuads.clear();
    uiTexts.clear();
    uiOrder.clear();
    textChars.clear();
}

bool Frame::addSpotLight(const SpotLight& light) {
    if (spotLightCount >= kMaxSpotLights) return false;
    spotLights[spotLightCount++] = light;
    return true;
}

void Frame::line(std::span<const Vector3> points, float startWidth, float endWidth, Color startColor,
                 Color endColor, MaterialHandle material, bool loop) {
    if (points.size() < 2) return;
    std::span<LinePoint> out = addLine(static_cast<uint32_t>(points.size()), material, loop);
    // Dividing by size - 1 gives the last point exactly t = 1: three points get 0, 0.5 and 1. The
    // early return keeps this divisor above zero.
    float last = static_cast<float>(points.size() - 1);
    for (size_t i = 0; i < points.size(); ++i) {
        float t = static_cast<float>(i) / last;
        out[i] = {points[i], lerpUnclamped(startWidth, endWidth, t), Color::lerp(startColor, endColor, t)};
    }
}

std::span<LinePoint> Frame::addLine(uint32_t count, MaterialHandle material, bool loop) {
    uint32_t first = static_cast<uint32_t>(linePoints.size());
    linePoints.resize(first + count);
    lines.push_back({first, count, material, loop});
    // Fill the span before the next addLine or clear: growing linePoints may move the memory it
    // points to.
    return {linePoints.data() + first, count};
}

std::span<Particle> Frame::addParticles(uint32_t count, TextureHandle texture, BlendMode blend, Rect uv) {
    uint32_t first = static_cast<uint32_t>(particles.size());
    particles.resize(first + count);
    particleBatches.push_back({first, count, texture, uv, blend});
    return {particles.data() + first, count};
}

void Frame::uiQuad(const UiQuad& q) {
    uiOrder.push_back({UiKind::Quad, static_cast<uint32_t>(uiQuads.size())});
    uiQuads.push_back(q);
}

void Frame::uiText(std::string_view text, Rect rect, const TextStyle& style) {
    uiText(text, rect, style, Rect{});
    // The clipping overload sets the flag, so it is switched off here, or the empty rect would
    // count as a clip.
    uiTexts.back().clipped = false;
}

void Frame::uiText(std::string_view text, Rect rect, const TextStyle& style, Rect clip) {
    uint32_t begin = static_cast<uint32_t>(textChars.size());
    textChars.append(text);
    uiOrder.push_back({UiKind::Text, static_cast<uint32_t>(uiTexts.size())});
    uiTexts.push_back({begin, static_cast<uint32_t>(text.size()), rect, style, clip, true});
}

}  // namespace silk
