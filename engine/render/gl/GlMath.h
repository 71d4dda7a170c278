// 4x4 matrices for the renderer, column-major as OpenGL reads them. The view
// matrix (CameraView::view in SceneGather.h) takes the engine's left-handed
// world (+Z forward) into OpenGL's eye space (-Z forward).
#pragma once

#include <array>
#include <cmath>

#include "engine/core/Math.h"

// Builds, combines and applies the affine and projection matrices of the renderer. A new matrix is
// the identity, and most of the factories rely on that by writing only the entries that differ.
// Vectors are columns, so products act from right to left. Positions go through transformPoint or,
// when the matrix projects, transform4; normals need the separate normalMatrix, because uneven
// scale would tilt them.
struct Mat4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // m[col * 4 + row]

    float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }
    const float* data() const { return m.data(); }

    static Mat4 identity() { return {}; }

    // The product applies o first and this matrix second. The result is built in a separate
    // matrix, so multiplying a matrix by itself works.
    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
                r.at(row, c) = s;
            }
        return r;
    }
    // Leaves out the w row, so it is right only for matrices whose last row is 0, 0, 0, 1. A
    // projection needs transform4 and a division by w.
    Vec3 transformPoint(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    // Ignores the translation but keeps the scale, so a unit direction may come out with another
    // length.
    Vec3 transformDirection(Vec3 d) const {
        return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
                at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
    }
    // x, y, z and w of M * (p, 1).
    std::array<float, 4> transform4(Vec3 p) const {
        std::array<float, 4> r{};
        for (int row = 0; row < 4; ++row)
            r[static_cast<size_t>(row)] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
        return r;
    }
    Vec3 translation() const { return {at(0, 3), at(1, 3), at(2, 3)}; }
    Vec3 column(int c) const { return {at(0, c), at(1, c), at(2, c)}; }

    static Mat4 translate(Vec3 t) {
        Mat4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 scale(Vec3 s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    static Mat4 rotate(const Quaternion& q0) {
        // The formulas below hold for unit quaternions only; another length would bring in scale
        // and skew.
        Quaternion q = q0.normalized();
        const float x = q.x, y = q.y, z = q.z, w = q.w;
        Mat4 r;
        r.at(0, 0) = 1 - 2 * (y * y + z * z);
        r.at(0, 1) = 2 * (x * y - z * w);
        // For a quarter turn about Y (y and w both about 0.707) this entry is 1 and the diagonal
        // one above it 0, so +Z turns to +X.
        r.at(0, 2) = 2 * (x * z + y * w);
        r.at(1, 0) = 2 * (x * y + z * w);
        r.at(1, 1) = 1 - 2 * (x * x + z * z);
        r.at(1, 2) = 2 * (y * z - x * w);
        r.at(2, 0) = 2 * (x * z - y * w);
        r.at(2, 1) = 2 * (y * z + x * w);
        r.at(2, 2) = 1 - 2 * (x * x + y * y);
        return r;
    }
    // Translation * rotation * scale, without building the three matrices.
    static Mat4 trs(Vec3 t, const Quaternion& q, Vec3 s) {
        Mat4 r = rotate(q);
        // Scaling whole columns equals multiplying by the scale matrix on the right: the object is
        // scaled along its own axes before it is turned. The translation is written afterwards and
        // stays unscaled.
        for (int row = 0; row < 3; ++row) {
            r.at(row, 0) *= s.x;
            r.at(row, 1) *= s.y;
            r.at(row, 2) *= s.z;
        }
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    // Vertical field of view in degrees; OpenGL clip space (z in -1..1).
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        // The cotangent of half the angle: 1 at 90 degrees, larger for a narrower view. The aspect
        // must not be zero, nor the near and far distances equal.
        const float f = 1.0f / std::tan(fovYDegrees * Mathf::Deg2Rad * 0.5f);
        Mat4 r;
        // Clears the identity's diagonal, since the bottom right entry has to be 0 here for w to
        // be the depth alone.
        r.m.fill(0);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        // With near 1 and far 3 the two depth entries are -2 and -3. A point at z = -1 gets depth
        // -1 with w 1, and one at z = -3 gets 3 with w 3, which is 1 after the division.
        r.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
        r.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
        // Makes w the distance in front of the eye, as eye space looks along -Z.
        r.at(3, 2) = -1;
        return r;
    }
    // Maps the box linearly to -1..1 and leaves w at 1, so size does not change with depth. With l
    // = 0 and r_ = 10, x = 0 goes to -1 and x = 10 to 1. The planes n and f are distances along
    // -Z. Opposite bounds must differ, or the divisions fail.
    static Mat4 ortho(float l, float r_, float b, float t, float n, float f) {
        Mat4 r;
        r.at(0, 0) = 2 / (r_ - l);
        r.at(1, 1) = 2 / (t - b);
        r.at(2, 2) = -2 / (f - n);
        r.at(0, 3) = -(r_ + l) / (r_ - l);
        r.at(1, 3) = -(t + b) / (t - b);
        r.at(2, 3) = -(f + n) / (f - n);
        return r;
    }
    Mat4 inverse() const;
    // Inverse-transpose of the upper 3x3 (for normals), as three columns.
    std::array<Vec3, 3> normalMatrix() const;
};

inline Mat4 Mat4::inverse() const {
    const auto& a = m;
    std::array<float, 16> inv{};
    // First collects the signed 3x3 minors, already transposed; the division by the determinant
    // comes last. Every entry is read from the source and written to a separate array, so no
    // result feeds into a later one.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Expands along the first column, reusing four minors found above.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // The determinant of an affine matrix grows with the product of its scales, so a very small
    // object falls under the limit too: a uniform scale of 1e-7 gives 1e-21 and returns the
    // identity.
    if (std::fabs(det) < 1e-20f) return r;  // a flattened object: identity rather than infinities
    det = 1.0f / det;
    for (size_t i = 0; i < 16; ++i) r.m[i] = inv[i] * det;
    return r;
}

inline std::array<Vec3, 3> Mat4::normalMatrix() const {
    // The inverse-transpose of the 3x3 part is its cofactor matrix over the
    // determinant; only the sign of the determinant matters here, since the
    // shader normalizes.
    const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    const float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    // These rows are cofactors, found without any division, so a flattened object still gives
    // finite values. A scale of (2, 1, 1) yields the diagonal 1, 2, 2, which has the same
    // direction effect as the true 0.5, 1, 1.
    const Vec3 row0{e * i - f * h, f * g - d * i, d * h - e * g};
    const Vec3 row1{c * h - b * i, a * i - c * g, b * g - a * h};
    const Vec3 row2{b * f - c * e, c * d - a * f, a * e - b * d};
    std::array<Vec3, 3> columns{Vec3{row0.x, row1.x, row2.x}, Vec3{row0.y, row1.y, row2.y},
                                Vec3{row0.z, row1.z, row2.z}};
    const float det = a * row0.x + b * row0.y + c * row0.z;
    // A mirrored object has a negative determinant, and its cofactors point the normals inwards. A
    // scale of (-1, 1, 1) gives 1, -1, -1, which the flip turns into -1, 1, 1.
    if (det < 0)
        for (auto& v : columns) v = -v;
    return columns;
}
