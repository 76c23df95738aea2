#pragma once
// Rotations. Euler angles (x, y, z) in degrees rotate about Z first, then X, then Y: q = qY * qX * qZ.

#include "engine/core/math.h"

namespace silk {

struct Quaternion {
    // Components stay public: some game rules edit them directly.
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion angleAxis(float degrees, Vector3 axis);
    static Quaternion euler(float x, float y, float z);
    static Quaternion euler(Vector3 e) { return euler(e.x, e.y, e.z); }
    // Rotation whose +Z looks along `forward` with +Y as close to `up` as it can be.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    static Quaternion inverse(Quaternion q) { return q.conjugate() * (1.0f / q.sqrNorm()); }
    static float dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float angle(Quaternion a, Quaternion b);
    // Normalised linear interpolation along the shorter arc; t clamped to [0, 1].
    static Quaternion lerp(Quaternion a, Quaternion b, float t);
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    static Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegrees);

    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion normalized() const;
    Quaternion conjugate() const { return {-x, -y, -z, w}; }
    float sqrNorm() const { return x * x + y * y + z * z + w * w; }

    Quaternion operator*(Quaternion o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w,
                w * o.w - x * o.x - y * o.y - z * o.z};
    }
    Quaternion operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    Vector3 operator*(Vector3 v) const {
        // v' = q v q*, expanded.
        Vector3 u{x, y, z};
        Vector3 t = Vector3::cross(u, v) * 2.0f;
        return v + t * w + Vector3::cross(u, t);
    }
    constexpr bool operator==(const Quaternion&) const = default;
};

}  // namespace silk
