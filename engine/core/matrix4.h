#pragma once
// 4×4 matrices for transforms and projections, column-major (m[column * 4 + row]) so they upload to GL
// as they are. Space stays left-handed with +Z forward all the way to clip space: a camera looks along
// its +Z and the projection maps view depth `near` to -1 and `far` to +1.

#include "engine/core/math.h"
#include "engine/core/quaternion.h"

namespace silk {

struct Matrix4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4 identity() { return {}; }
    static Matrix4 translation(Vector3 t);
    static Matrix4 scale(Vector3 s);
    static Matrix4 rotation(Quaternion q);
    // Translation · rotation · scale: scales first, then rotates, then moves.
    static Matrix4 trs(Vector3 position, Quaternion rotation, Vector3 scale = Vector3::one());
    // Vertical field of view in degrees.
    static Matrix4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    static Matrix4 orthographic(float left, float right, float bottom, float top, float nearPlane,
                                float farPlane);
    // View matrix of a camera at `eye` whose +Z looks at `target`.
    static Matrix4 lookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::up());

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }
    Vector4 column(int c) const { return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2], m[c * 4 + 3]}; }
    Vector4 row(int r) const { return {m[r], m[4 + r], m[8 + r], m[12 + r]}; }
    Vector3 position() const { return {m[12], m[13], m[14]}; }
    // Length of each of the first three columns: the scale of a TRS matrix.
    Vector3 lossyScale() const;

    Matrix4 transposed() const;
    // General inverse; the identity when the matrix cannot be inverted.
    Matrix4 inverse() const;
    float determinant() const;

    Vector3 transformPoint(Vector3 p) const;
    // Applies the full matrix and divides by w (projections).
    Vector3 transformPointProjective(Vector3 p) const;
    Vector3 transformDirection(Vector3 d) const;
    Vector4 operator*(Vector4 v) const;
    Matrix4 operator*(const Matrix4& o) const;

    bool approximately(const Matrix4& o, float tolerance = 1e-4f) const;
};

// A half-line; `direction` is kept normalised by whoever builds one.
struct Ray {
    Vector3 origin;
    Vector3 direction{0, 0, 1};
    Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace silk
