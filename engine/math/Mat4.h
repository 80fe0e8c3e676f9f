/*
 * Builds the transforms that carry a point from an object's own space through the camera to clip
 * space, and multiplies, inverts and applies them. Points are columns on the right, so in
 * `perspective(...) * view(...) * trs(...)` the trs acts first and the projection last. The
 * factories start from the identity a default Mat4 holds and overwrite the cells they need, which
 * is why the order and the untouched cells matter. Rotations come in as Quat and are taken to have
 * unit length; nothing here checks that.
 */
#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

// Column-major 4x4 matrix (m[column * 4 + row]), as OpenGL expects.
struct Mat4 {
    // Written out column by column, so the translation sits in m[12], m[13] and m[14]. The
    // factories below rely on this default being the identity.
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    // Row comes first in the call although storage runs by column: at(0, 3) is m[12], the x
    // translation. Indices are not range-checked.
    float& at(int row, int col) { return m[static_cast<size_t>(col * 4 + row)]; }
    float at(int row, int col) const { return m[static_cast<size_t>(col * 4 + row)]; }

    // Determinant of the upper 3x3 part: negative when the matrix mirrors.
    float determinant3() const {
        // For a matrix from trs this equals s.x * s.y * s.z, so a scale of (1, -1, 1) gives -1,
        // while two negative factors cancel and give a positive result.
        return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
               at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
               at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
    }
    // The longest of the three axis columns: how much a sphere grows at most.
    float largestScale() const {
        float s = 0;
        // The length drops the sign of a scale: trs with scale (2, -3, 1) yields 3.
        for (int c = 0; c < 3; ++c)
            s = std::max(s, Vec3{at(0, c), at(1, c), at(2, c)}.length());
        return s;
    }
    const float* data() const { return m.data(); }

    Mat4 operator*(const Mat4& o) const {
        // The product goes into a separate matrix, so both operands stay intact while they are
        // read and `a = a * a` works.
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int rr = 0; rr < 4; ++rr) {
                float s = 0;
                for (int k = 0; k < 4; ++k)
                    s += at(rr, k) * o.at(k, c);
                r.at(rr, c) = s;
            }
        return r;
    }
    Vec3 transformPoint(Vec3 p) const {
        float x = at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3);
        float y = at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3);
        float z = at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3);
        // For matrices from trs, view or orthographic the bottom row is 0 0 0 1 and w is 1. After
        // perspective, w is the distance in front of the camera, and dividing by it makes far
        // things small. A w near zero, a point in the camera's plane, has no finite image, so the
        // undivided coordinates are returned. Translation is applied, which makes this unsuitable
        // for directions.
        float w = at(3, 0) * p.x + at(3, 1) * p.y + at(3, 2) * p.z + at(3, 3);
        return std::fabs(w) > 1e-9f ? Vec3{x / w, y / w, z / w} : Vec3{x, y, z};
    }

    static Mat4 trs(Vec3 t, Quat q, Vec3 s) {
        // The bottom row stays 0 0 0 1 from the default.
        Mat4 r;
        float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        // Columns 0 to 2 are the rotated x, y and z axes, each multiplied by its own scale, so
        // scaling happens before rotation and translation comes last. For 90 degrees about y, yy
        // and wy are both 0.5, and column 2 becomes (1, 0, 0): +z turns to +x.
        r.at(0, 0) = (1 - 2 * (yy + zz)) * s.x;
        r.at(1, 0) = (2 * (xy + wz)) * s.x;
        r.at(2, 0) = (2 * (xz - wy)) * s.x;
        r.at(0, 1) = (2 * (xy - wz)) * s.y;
        r.at(1, 1) = (1 - 2 * (xx + zz)) * s.y;
        r.at(2, 1) = (2 * (yz + wx)) * s.y;
        r.at(0, 2) = (2 * (xz + wy)) * s.z;
        r.at(1, 2) = (2 * (yz - wx)) * s.z;
        r.at(2, 2) = (1 - 2 * (xx + yy)) * s.z;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 perspective(float fovYDeg, float aspect, float nearZ, float farZ) {
        Mat4 r;
        // Cotangent of half the vertical field of view: 90 degrees gives 1, and a narrower angle
        // gives more, which magnifies. The aspect is width over height and divides x alone.
        float f = 1.0f / std::tan(fovYDeg * mathf::Deg2Rad * 0.5f);
        // Clears the default diagonal; a 1 left in at(3, 3) would be added to w and spoil the
        // perspective divide.
        r.m.fill(0);
        r.at(0, 0) = f / aspect;
        r.at(1, 1) = f;
        // These two cells map view z = -nearZ to depth -1 and z = -farZ to +1 after the divide.
        // nearZ and farZ must differ, and nearZ must be above zero for the near plane to have a
        // usable w.
        r.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
        r.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
        // Copies -z into w, since the camera looks down -z.
        r.at(3, 2) = -1;
        return r;
    }
    // View matrix for a camera at `eye` looking along its rotation's forward (+z).
    // The world is y-up with +x to the right of +z; OpenGL looks down -z with
    // the same x and y, so only z is turned over (which mirrors handedness: the
    // renderer picks front faces from the sign of the combined matrix).
    static Mat4 view(Vec3 eye, Quat rotation) {
        Quat inv = rotation.inverse();
        Mat4 r = trs({}, inv, {1, 1, 1});
        // The camera transform undone: p goes to inv * (p - eye), so the translation is the eye
        // negated and then rotated by the inverse.
        Vec3 t = inv * (-eye);
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        Mat4 flip;
        flip.at(2, 2) = -1;
        // The flip goes on the left so that it acts last and turns over the translation's z as
        // well. With the eye at (0, 0, -10) and no rotation, the world origin first lands at z =
        // 10 and then at -10, in front of an OpenGL camera.
        return flip * r;
    }
    // Orthographic projection of the box [left, right] x [bottom, top] x [-nearZ, -farZ]
    // in view space, as glOrtho builds it.
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
        // w stays 1, so size does not depend on distance. Opposite sides of the box must differ,
        // or the divisions below are by zero.
        Mat4 r;
        r.at(0, 0) = 2 / (right - left);
        r.at(1, 1) = 2 / (top - bottom);
        r.at(2, 2) = -2 / (farZ - nearZ);
        r.at(0, 3) = -(right + left) / (right - left);
        r.at(1, 3) = -(top + bottom) / (top - bottom);
        r.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
        return r;
    }
    // The inverse by cofactors; the identity for a singular matrix.
    Mat4 inverse() const {
        const float* a = m.data();
        // Filled with the adjugate, the transposed cofactors, in the same column-major layout as
        // m; the division by the determinant comes last.
        float inv[16];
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
        // Expands along the first column of m, reusing cofactors already computed above.
        float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
        Mat4 r;
        // The limit is absolute and the determinant shrinks with the cube of a uniform scale: a
        // scale of 1e-7 gives about 1e-21 and already counts as singular. Callers cannot tell this
        // identity from a real result.
        if (std::fabs(det) < 1e-20f) return r;
        for (size_t i = 0; i < 16; ++i)
            r.m[i] = inv[i] / det;
        return r;
    }
};

} // namespace engine
