/*
 * Solves a two-bone chain in closed form, without iterating. solve() picks the direction to bend
 * in, works out where the middle joint must lie, then turns the upper bone to put it there and the
 * lower bone to bring the end to the target; fromTo() supplies both turns. Only rotations are
 * written, so the bone lengths hold.
 */
#include "engine/ik/TwoBoneIK.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat TwoBoneIK::fromTo(Vec3 from, Vec3 to) {
    float lengths = std::sqrt(from.sqrLength() * to.sqrLength());
    // A direction without length cannot be turned to, so the result is no rotation.
    if (lengths < 1e-12f) return Quat::identity();
    float d = Vec3::dot(from, to);
    if (d >= lengths * (1 - 1e-7f)) return Quat::identity();
    if (d <= -lengths * (1 - 1e-7f)) {
        // Opposite directions: half a turn about any axis across them.
        Vec3 axis = Vec3::cross(from, Vec3::right());
        if (axis.sqrLength() < 1e-8f) axis = Vec3::cross(from, Vec3::up());
        return Quat::angleAxis(180, axis.normalized());
    }
    Vec3 axis = Vec3::cross(from, to);
    // Adding the lengths to the dot product halves the angle: perpendicular unit vectors give an
    // axis of length 1 and a real part of 1, which normalises to a 90-degree turn.
    return Quat(axis.x, axis.y, axis.z, lengths + d).normalized();
}

void TwoBoneIK::solve(Transform& upper, Transform& lower, Transform& end, Vec3 target, float weight,
                      Vec3 hint) {
    weight = mathf::clamp01(weight);
    if (weight <= 0) return;
    Vec3 a = upper.position(), b = lower.position(), c = end.position();
    float upperLength = (b - a).length(), lowerLength = (c - b).length();
    if (upperLength < 1e-6f || lowerLength < 1e-6f) return;
    Vec3 toTarget = target - a;
    float reach = toTarget.length();
    if (reach < 1e-6f) return;
    // Taken before reach is clamped: with bones of 0.3 and 0.25, a target 0.8 away becomes a point
    // 0.5499 away on the same line.
    Vec3 dir = toTarget / reach;
    // Never fully straight nor folded, so the bend plane stays defined.
    reach =
        std::clamp(reach, std::fabs(upperLength - lowerLength) + 1e-4f, upperLength + lowerLength - 1e-4f);

    // The part of the upper bone that lies across the target line shows which way the chain bends.
    // It vanishes when the bone already points along that line, hence the fallbacks; up and
    // forward cannot both be parallel to it.
    Vec3 bend = Vec3::projectOnPlane(b - a, dir);
    if (bend.sqrLength() < 1e-10f) bend = Vec3::projectOnPlane(hint, dir);
    if (bend.sqrLength() < 1e-10f) bend = Vec3::projectOnPlane(Vec3::up(), dir);
    if (bend.sqrLength() < 1e-10f) bend = Vec3::projectOnPlane(Vec3::forward(), dir);
    bend = bend.normalized();

    // Law of cosines for the angle at the upper joint: bones 3 and 4 with reach 5 give 18 / 30 =
    // 0.6, so the elbow lies 1.8 along the line and 2.4 across it.
    float cosAlpha =
        (upperLength * upperLength + reach * reach - lowerLength * lowerLength) / (2 * upperLength * reach);
    float alpha = std::acos(std::clamp(cosAlpha, -1.0f, 1.0f));
    Vec3 elbow = a + (dir * std::cos(alpha) + bend * std::sin(alpha)) * upperLength;

    Quat upperBefore = upper.rotation(), lowerBefore = lower.rotation();
    upper.setRotation(fromTo(b - a, elbow - a) * upperBefore);
    // Read again, since turning the upper bone moved both joints.
    Vec3 newB = lower.position(), newC = end.position();
    Vec3 reachPoint = a + dir * reach;
    lower.setRotation(fromTo(newC - newB, reachPoint - newB) * lower.rotation());
    if (weight >= 1) return;
    // Both solved rotations are read before either is blended, because setting the upper bone
    // turns the lower one with it.
    Quat upperSolved = upper.rotation(), lowerSolved = lower.rotation();
    upper.setRotation(Quat::slerp(upperBefore, upperSolved, weight));
    // The lower bone's blend is taken in world space, after its parent moved.
    lower.setRotation(Quat::slerp(lowerBefore, lowerSolved, weight));
}

} // namespace engine
