/*
 * Builds, combines, inverts and applies 4x4 transforms stored by column, with row w of column c at
 * m[c * 4 + w]. Vectors multiply on the right, so in a product the right-hand matrix acts first.
 * The builders write mainly the entries that differ from the identity and rely on a default
 * Matrix4 being one. View and projection share the convention that the camera looks along +Z.
 */
#include "engine/core/matrix4.h"

namespace silk {

Matrix4 Matrix4::translation(Vector3 t) {
    Matrix4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Matrix4 Matrix4::scale(Vector3 s) {
    Matrix4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

Matrix4 Matrix4::rotation(Quaternion q) {
    return trs(Vector3::zero(), q, Vector3::one());
}

// Scales first, then rotates, then moves. The formula expects a unit quaternion; any other length
// distorts the rotation.
Matrix4 Matrix4::trs(Vector3 p, Quaternion q, Vector3 s) {
    float x = q.x, y = q.y, z = q.z, w = q.w;
    float xx = x * x, yy = y * y, zz = z * z;
    float xy = x * y, xz = x * z, yz = y * z, wx = w * x, wy = w * y, wz = w * z;
    Matrix4 r;
    // Each column is a rotated axis times its own scale factor. For 90 degrees about Y, y and w
    // are about 0.707, so the first column becomes (0, 0, -1) and the third (1, 0, 0).
    r.m[0] = (1 - 2 * (yy + zz)) * s.x;
    r.m[1] = (2 * (xy + wz)) * s.x;
    r.m[2] = (2 * (xz - wy)) * s.x;
    r.m[3] = 0;
    r.m[4] = (2 * (xy - wz)) * s.y;
    r.m[5] = (1 - 2 * (xx + zz)) * s.y;
    r.m[6] = (2 * (yz + wx)) * s.y;
    r.m[7] = 0;
    r.m[8] = (2 * (xz + wy)) * s.z;
    r.m[9] = (2 * (yz - wx)) * s.z;
    r.m[10] = (1 - 2 * (xx + yy)) * s.z;
    r.m[11] = 0;
    r.m[12] = p.x;
    r.m[13] = p.y;
    r.m[14] = p.z;
    r.m[15] = 1;
    return r;
}

Matrix4 Matrix4::perspective(float fovYDegrees, float aspect, float n, float f) {
    // The field of view is vertical: 90 degrees gives t = 1, and aspect then narrows x only.
    float t = 1.0f / std::tan(fovYDegrees * kDegToRad * 0.5f);
    Matrix4 r;
    r.m[0] = t / aspect;
    r.m[5] = t;
    // Together with m[14] this sends the near plane to -1 and the far plane to 1 after the divide.
    // With n = 1 and f = 3 the terms are 2 and -3, so z = 1 gives -1 / 1 and z = 3 gives 3 / 3.
    r.m[10] = (f + n) / (f - n);
    // Copies the camera-space z into w for the perspective divide; m[15] must drop its identity 1
    // or w would be z + 1.
    r.m[11] = 1;
    r.m[14] = -2.0f * f * n / (f - n);
    r.m[15] = 0;
    return r;
}

// Maps each range onto -1 to 1: with l = 0 and rt = 4 the factor is 0.5 and the offset -1.
// Opposite sides must differ, or the divisions are by zero.
Matrix4 Matrix4::orthographic(float l, float rt, float b, float t, float n, float f) {
    Matrix4 r;
    r.m[0] = 2.0f / (rt - l);
    r.m[5] = 2.0f / (t - b);
    r.m[10] = 2.0f / (f - n);
    r.m[12] = -(rt + l) / (rt - l);
    r.m[13] = -(t + b) / (t - b);
    r.m[14] = -(f + n) / (f - n);
    return r;
}

Matrix4 Matrix4::lookAt(Vector3 eye, Vector3 target, Vector3 up) {
    Vector3 f = (target - eye).normalized();
    // When eye and target coincide, normalized gives zero, so the view falls back to +Z.
    if (f.sqrLength() < kEpsilon) f = Vector3::forward();
    Vector3 r = Vector3::cross(up, f);
    // An up vector parallel to the view direction leaves no right axis. World up replaces it
    // unless the view is itself nearly vertical, in which case forward does.
    if (r.sqrLength() < kEpsilon) r = Vector3::cross(std::fabs(f.y) < 0.99f ? Vector3::up() : Vector3::forward(), f);
    r = r.normalized();
    // f and r are perpendicular unit vectors, so u needs no normalizing.
    Vector3 u = Vector3::cross(f, r);
    // Rows are the camera axes: the inverse of a pure rotation is its transpose.
    Matrix4 v;
    v.m[0] = r.x; v.m[4] = r.y; v.m[8] = r.z;
    v.m[1] = u.x; v.m[5] = u.y; v.m[9] = u.z;
    v.m[2] = f.x; v.m[6] = f.y; v.m[10] = f.z;
    // The eye is expressed in camera axes and negated, which puts it at the origin of camera
    // space.
    v.m[12] = -Vector3::dot(r, eye);
    v.m[13] = -Vector3::dot(u, eye);
    v.m[14] = -Vector3::dot(f, eye);
    return v;
}

Vector3 Matrix4::lossyScale() const {
    // Lengths are never negative, so a mirroring scale loses its sign here.
    return {column(0).xyz().length(), column(1).xyz().length(), column(2).xyz().length()};
}

Matrix4 Matrix4::transposed() const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c)
        for (int w = 0; w < 4; ++w) r.m[c * 4 + w] = m[w * 4 + c];
    return r;
}

float Matrix4::determinant() const {
    const float* a = m;
    // Expands by pairs of columns: b00 to b05 are the 2x2 minors of the first two columns, b06 to
    // b11 those of the last two.
    float b00 = a[0] * a[5] - a[1] * a[4], b01 = a[0] * a[6] - a[2] * a[4], b02 = a[0] * a[7] - a[3] * a[4];
    float b03 = a[1] * a[6] - a[2] * a[5], b04 = a[1] * a[7] - a[3] * a[5], b05 = a[2] * a[7] - a[3] * a[6];
    float b06 = a[8] * a[13] - a[9] * a[12], b07 = a[8] * a[14] - a[10] * a[12];
    float b08 = a[8] * a[15] - a[11] * a[12], b09 = a[9] * a[14] - a[10] * a[13];
    float b10 = a[9] * a[15] - a[11] * a[13], b11 = a[10] * a[15] - a[11] * a[14];
    return b00 * b11 - b01 * b10 + b02 * b09 + b03 * b08 - b04 * b07 + b05 * b06;
}

Matrix4 Matrix4::inverse() const {
    const float* a = m;
    float b00 = a[0] * a[5] - a[1] * a[4], b01 = a[0] * a[6] - a[2] * a[4], b02 = a[0] * a[7] - a[3] * a[4];
    float b03 = a[1] * a[6] - a[2] * a[5], b04 = a[1] * a[7] - a[3] * a[5], b05 = a[2] * a[7] - a[3] * a[6];
    float b06 = a[8] * a[13] - a[9] * a[12], b07 = a[8] * a[14] - a[10] * a[12];
    float b08 = a[8] * a[15] - a[11] * a[12], b09 = a[9] * a[14] - a[10] * a[13];
    float b10 = a[9] * a[15] - a[11] * a[13], b11 = a[10] * a[15] - a[11] * a[14];
    float det = b00 * b11 - b01 * b10 + b02 * b09 + b03 * b08 - b04 * b07 + b05 * b06;
    // A matrix this close to singular yields the identity, with no other signal to the caller. A
    // uniform scale below roughly 2e-7 already falls under the limit.
    if (std::fabs(det) < 1e-20f) return identity();
    float k = 1.0f / det;
    Matrix4 r;
    // Each entry is a cofactor built from the minors above, already transposed, times 1 / det.
    r.m[0] = (a[5] * b11 - a[6] * b10 + a[7] * b09) * k;
    r.m[1] = (a[2] * b10 - a[1] * b11 - a[3] * b09) * k;
    r.m[2] = (a[13] * b05 - a[14] * b04 + a[15] * b03) * k;
    r.m[3] = (a[10] * b04 - a[9] * b05 - a[11] * b03) * k;
    r.m[4] = (a[6] * b08 - a[4] * b11 - a[7] * b07) * k;
    r.m[5] = (a[0] * b11 - a[2] * b08 + a[3] * b07) * k;
    r.m[6] = (a[14] * b02 - a[12] * b05 - a[15] * b01) * k;
    r.m[7] = (a[8] * b05 - a[10] * b02 + a[11] * b01) * k;
    r.m[8] = (a[4] * b10 - a[5] * b08 + a[7] * b06) * k;
    r.m[9] = (a[1] * b08 - a[0] * b10 - a[3] * b06) * k;
    r.m[10] = (a[12] * b04 - a[13] * b02 + a[15] * b00) * k;
    r.m[11] = (a[9] * b02 - a[8] * b04 - a[11] * b00) * k;
    r.m[12] = (a[5] * b07 - a[4] * b09 - a[6] * b06) * k;
    r.m[13] = (a[0] * b09 - a[1] * b07 + a[2] * b06) * k;
    r.m[14] = (a[13] * b01 - a[12] * b03 - a[14] * b00) * k;
    r.m[15] = (a[8] * b03 - a[9] * b01 + a[10] * b00) * k;
    return r;
}

Vector3 Matrix4::transformPoint(Vector3 p) const {
    // The bottom row is ignored, which is right only while it is 0, 0, 0, 1; projection matrices
    // need transformPointProjective.
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Vector3 Matrix4::transformPointProjective(Vector3 p) const {
    Vector4 v = *this * Vector4(p, 1.0f);
    // Keeps a point with w near zero from dividing by zero; its result is then very large.
    float w = std::fabs(v.w) < 1e-20f ? 1e-20f : v.w;
    return {v.x / w, v.y / w, v.z / w};
}

Vector3 Matrix4::transformDirection(Vector3 d) const {
    // Leaves out the translation but keeps the scale, so a unit direction may not stay unit
    // length.
    return {m[0] * d.x + m[4] * d.y + m[8] * d.z,
            m[1] * d.x + m[5] * d.y + m[9] * d.z,
            m[2] * d.x + m[6] * d.y + m[10] * d.z};
}

Vector4 Matrix4::operator*(Vector4 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 r;
    for (int c = 0; c < 4; ++c) {
        for (int w = 0; w < 4; ++w) {
            // Column c of the result is this matrix applied to column c of o. With a translation
            // by 5 on the left and a scale of 2 on the right, x = 1 becomes 7; swapped, it becomes
            // 12.
            r.m[c * 4 + w] = m[w] * o.m[c * 4] + m[4 + w] * o.m[c * 4 + 1] + m[8 + w] * o.m[c * 4 + 2] +
                             m[12 + w] * o.m[c * 4 + 3];
        }
    }
    return r;
}

bool Matrix4::approximately(const Matrix4& o, float tolerance) const {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(m[i] - o.m[i]) > tolerance) return false;
    return true;
}

}  // namespace silk
