/*
 * Represents, combines and interpolates rotations, and converts them from and to Euler angles,
 * axis and angle, or a viewing direction. The factories produce unit quaternions, and products,
 * inverse and vector rotation depend on that length without checking it. Interpolation and
 * lookRotation normalize their results so that rounding does not build up. A quaternion and its
 * negation mean the same rotation, so angle and the interpolators deal with the sign before
 * comparing or blending.
 */
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vec3.h"

#include <cmath>

namespace engine {

// Unit quaternion rotation. Euler angles are in degrees, applied in the order
// z, then x, then y (roll, pitch, yaw) as is usual for a y-up, z-forward world.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {}; }

    static Quat angleAxis(float degrees, Vec3 axis) {
        Vec3 n = axis.normalized();
        // Half the angle, because rotating a vector applies the quaternion twice: 90 degrees about
        // y gives (0, 0.7071, 0, 0.7071).
        float h = degrees * mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    static Quat euler(float xDeg, float yDeg, float zDeg) {
        // The rightmost factor acts first, so reordering these changes the rotation and breaks
        // eulerAngles, which inverts exactly this order.
        return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) *
               angleAxis(zDeg, Vec3::forward());
    }
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }

    // Euler angles in degrees, each in [0, 360).
    Vec3 eulerAngles() const {
        // Inverse of euler(): R = Ry * Rx * Rz.
        float sinX = 2.0f * (w * x - y * z);
        float ex, ey, ez;
        // Within about 0.8 degrees of straight up or down, yaw and roll turn about the same axis
        // and cannot be separated. Pitch snaps to 90 or -90, roll is set to 0 and yaw takes up
        // both: euler(90, 30, 10) reads back as (90, 20, 0).
        if (std::fabs(sinX) >= 0.9999f) {
            ex = std::copysign(90.0f, sinX);
            ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) * mathf::Rad2Deg;
            ez = 0;
        } else {
            ex = std::asin(sinX) * mathf::Rad2Deg;
            ey = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) * mathf::Rad2Deg;
            ez = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) * mathf::Rad2Deg;
        }
        auto wrap = [](float a) {
            a = std::fmod(a, 360.0f);
            // fmod keeps the sign, so negative angles are shifted up: a pitch of -30 reads as 330.
            return a < 0 ? a + 360.0f : a;
        };
        return {wrap(ex), wrap(ey), wrap(ez)};
    }

    // `a * b` rotates by b first and then by a; the order matters.
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        // Expands q * v * inverse(q) into two cross products. For 90 degrees about y and v = (0,
        // 0, 1), t is (1.414, 0, 0) and the result is (1, 0, 0).
        Vec3 t = Vec3::cross(u, v) * 2.0f;
        return v + t * w + Vec3::cross(u, t);
    }
    // Exact comparison by component: q and its negation are unequal here, although angle between
    // them is 0.
    constexpr bool operator==(const Quat&) const = default;

    // Negating the vector part inverts the rotation for unit length alone; call normalized first
    // if that is in doubt.
    constexpr Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l < 1e-9f ? Quat{} : Quat{x / l, y / l, z / l, w / l};
    }
    static constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float angle(Quat a, Quat b) {
        // The absolute value picks the shorter way round, so the result is at most 180.
        // Differences below roughly 0.16 degrees are reported as 0.
        float d = std::fabs(dot(a.normalized(), b.normalized()));
        return d > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * mathf::Rad2Deg;
    }

    // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up()) {
        Vec3 f = forward.normalized();
        if (f.sqrLength() < 1e-12f) return identity();
        Vec3 r = Vec3::cross(up, f);
        // `up` was parallel to the view direction or zero, so another axis stands in; right is
        // used when f is itself close to vertical.
        if (r.sqrLength() < 1e-12f) r = Vec3::cross(std::fabs(f.y) < 0.9f ? Vec3::up() : Vec3::right(), f);
        r = r.normalized();
        Vec3 u = Vec3::cross(f, r);
        // Rotation matrix with columns r, u, f.
        float m00 = r.x, m01 = u.x, m02 = f.x;
        float m10 = r.y, m11 = u.y, m12 = f.y;
        float m20 = r.z, m21 = u.z, m22 = f.z;
        // The trace equals 4w² - 1. When it is not positive, the largest diagonal entry selects
        // which component to extract first, keeping the divisor s well away from zero. Looking
        // along -z gives trace -1, takes the m11 branch with s = 4 and yields (0, 1, 0, 0), a half
        // turn about y.
        float trace = m00 + m11 + m22;
        Quat q;
        if (trace > 0) {
            float s = std::sqrt(trace + 1.0f) * 2;
            q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
        } else if (m00 > m11 && m00 > m22) {
            float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
            q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
        } else if (m11 > m22) {
            float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
            q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
        } else {
            float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
            q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
        }
        return q.normalized();
    }

    static Quat slerpUnclamped(Quat a, Quat b, float t) {
        float d = dot(a, b);
        // Negating b keeps its rotation but makes the blend take the shorter arc.
        if (d < 0) {
            b = {-b.x, -b.y, -b.z, -b.w};
            d = -d;
        }
        // For nearly equal rotations sin(theta) approaches zero and the weights below would divide
        // by it.
        if (d > 0.9995f) return lerpUnclamped(a, b, t);
        float theta = std::acos(std::min(d, 1.0f));
        float s = std::sin(theta);
        float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
        return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
            .normalized();
    }
    static Quat slerp(Quat a, Quat b, float t) { return slerpUnclamped(a, b, mathf::clamp01(t)); }
    static Quat lerpUnclamped(Quat a, Quat b, float t) {
        if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
        // The straight blend is shorter than unit length between the ends, hence the normalizing.
        // Turning speed varies slightly with t, unlike slerp.
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .normalized();
    }
    static Quat lerp(Quat a, Quat b, float t) { return lerpUnclamped(a, b, mathf::clamp01(t)); }
    static Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
        float a = angle(from, to);
        // Returns the target exactly and avoids dividing by a zero angle.
        if (a < 1e-4f) return to;
        // With 90 degrees to go and maxDegrees 30, t is 1/3; the cap at 1 prevents overshoot.
        return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
    }
};

} // namespace engine
