#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class Transform;

// Analytic inverse kinematics for a three-joint chain (shoulder, elbow, hand
// or hip, knee, foot) and the small rotation helpers the IK solvers share.
struct TwoBoneIK {
    // The shortest rotation turning direction `from` onto direction `to`.
    static Quat fromTo(Vec3 from, Vec3 to);

    // Bends upper and lower so that end reaches `target` (as near as the
    // chain's length allows), keeping the bend in the plane the chain bends in
    // now, or toward `hint` when the chain is straight. `weight` blends from
    // the current pose (0) to the solved one (1).
    static void solve(Transform& upper, Transform& lower, Transform& end, Vec3 target, float weight,
                      Vec3 hint);
};

} // namespace engine
