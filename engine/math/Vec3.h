/*
 * A value type of three floats for positions, directions and box sizes. The operators work
 * component by component, and the static helpers build interpolation, projection and stepping on
 * top of them. What needs a square root goes through length() and is not constexpr. The helpers
 * that divide by a length guard against a tiny one, while operator/ divides as asked.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Vec3 {
    float x = 0, y = 0, z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr bool operator==(const Vec3&) const = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    // Vectors of length 1e-5 or less give the zero vector, so a caller may pass a standstill
    // velocity without getting NaN.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-5f ? *this / l : Vec3{};
    }

    static constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the arguments sets the sign: right() crossed with up() gives {0, 0, 1}, and
    // swapping them gives {0, 0, -1}.
    static constexpr Vec3 cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
    static constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
        return lerpUnclamped(a, b, std::clamp(t, 0.0f, 1.0f));
    }
    // Moves current toward target by at most maxDelta, never overshooting.
    static Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
        Vec3 d = target - current;
        float dist = d.length();
        // Returning target itself makes the last step land exactly, and the tiny-distance test
        // keeps the division below from dividing by zero.
        if (dist <= maxDelta || dist < 1e-7f) return target;
        return current + d / dist * maxDelta;
    }
    static Vec3 project(Vec3 v, Vec3 onNormal) {
        // Dividing by the squared length lets onNormal have any length: {3, 4, 0} on {0, 2, 0}
        // gives 8 / 4 = 2, hence {0, 4, 0}.
        float s = dot(onNormal, onNormal);
        return s < 1e-12f ? Vec3{} : onNormal * (dot(v, onNormal) / s);
    }
    static Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal) { return v - project(v, planeNormal); }
};

constexpr Vec3 operator*(float s, Vec3 v) {
    return v * s;
}

} // namespace engine
