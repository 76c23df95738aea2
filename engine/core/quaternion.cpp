/*
 * Builds, blends and decomposes rotations. angleAxis underlies euler and the half-turn case of
 * fromToRotation, lookRotation goes through a basis matrix, and slerp and rotateTowards both end
 * in slerpUnclamped. An axis, forward vector or quaternion too short to normalise gives the
 * identity.
 */
#include "engine/core/quaternion.h"

namespace silk {

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    if (n.sqrLength() < kEpsilon) return identity();
    // Half the angle, because q v q* applies it twice: 90 degrees about Y gives (0, 0.707, 0,
    // 0.707).
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::euler(float ex, float ey, float ez) {
    // The rightmost factor acts first; eulerAngles undoes exactly this order, so the two must
    // change together.
    return angleAxis(ey, Vector3::up()) * angleAxis(ex, Vector3::right()) * angleAxis(ez, Vector3::forward());
}

namespace {

// Quaternion of an orthonormal basis given as columns (right, up, forward).
Quaternion fromBasis(Vector3 r, Vector3 u, Vector3 f) {
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch solves first for a component well away from zero, with s four times that
    // component, then divides by s for the others. A half turn about Y has diagonal (-1, 1, -1)
    // and trace -1, so the third branch runs with s = 4 and y = 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

}  // namespace

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.normalized();
    if (f.sqrLength() < kEpsilon) return identity();
    Vector3 r = Vector3::cross(up, f);
    if (r.sqrLength() < kEpsilon) {
        // Looking straight along `up`: any right vector will do, keep it stable.
        r = Vector3::cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::forward(), f);
    }
    r = r.normalized();
    // Recomputed from f and r, so the basis is orthonormal even when `up` was not perpendicular to
    // f.
    Vector3 u = Vector3::cross(f, r);
    return fromBasis(r, u, f);
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized(), b = to.normalized();
    float d = Vector3::dot(a, b);
    if (d > 1.0f - 1e-6f) return identity();
    // Opposite vectors have no usable cross product, so a perpendicular axis is picked for the
    // half turn: from right, or from up when `a` lies along right.
    if (d < -1.0f + 1e-6f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrLength() < kEpsilon) axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::cross(a, b);
    // Normalising (cross, 1 + dot) yields the half-angle quaternion without trigonometry: right to
    // up gives (0, 0, 1, 1), which is 90 degrees about Z.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence the absolute value. Differences under about 0.16
    // degrees read as 0.
    float d = std::fabs(dot(a.normalized(), b.normalized()));
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
    t = clamp01(t);
    if (dot(a, b) < 0) b = b * -1.0f;
    Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return q.normalized();
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

Quaternion Quaternion::slerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = dot(a, b);
    if (d < 0) {
        b = b * -1.0f;
        d = -d;
    }
    // sin(theta) nears zero here and would ruin the division below; a normalised lerp is
    // practically identical over so small an arc.
    if (d > 0.9995f) {
        Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return q.normalized();
    }
    float theta = std::acos(clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    float total = angle(from, to);
    if (total < 1e-4f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents overshoot.
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / total));
}

Quaternion Quaternion::normalized() const {
    float n = std::sqrt(sqrNorm());
    if (n < kEpsilon) return identity();
    return {x / n, y / n, z / n, w / n};
}

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Rotation matrix entries needed for R = Ry * Rx * Rz.
    float m02 = 2 * (q.x * q.z + q.w * q.y);
    float m12 = 2 * (q.y * q.z - q.w * q.x);
    float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    float m10 = 2 * (q.x * q.y + q.w * q.z);
    float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    float m20 = 2 * (q.x * q.z - q.w * q.y);
    float ex, ey, ez;
    float sx = clamp(-m12, -1.0f, 1.0f);
    // Near X = ±90 degrees, Y and Z turn about the same axis and cannot be told apart, so Y takes
    // the whole turn.
    if (std::fabs(sx) > 0.99999f) {
        ex = std::asin(sx);
        ey = std::atan2(-m20, m00);
        ez = 0;
    } else {
        ex = std::asin(sx);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    }
    auto wrap360 = [](float rad) {
        float d = std::fmod(rad * kRadToDeg, 360.0f);
        if (d < 0) d += 360.0f;
        // Rounding noise just below a full turn becomes 0, so a tiny negative angle does not read
        // as almost 360.
        if (d >= 360.0f - 1e-4f) d = 0;
        return d;
    };
    return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

}  // namespace silk
