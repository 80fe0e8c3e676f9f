/*
 * Plants the feet by casting a ray down through each foot bone and bending that leg toward the
 * height found. FullBodyIK calls it and supplies the bones. The legs are solved one by one and the
 * hips stay where they are, so a foot gets only as near its target as the leg's length allows.
 */
#include "engine/ik/GrounderIK.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ik/FullBodyIK.h"
#include "engine/ik/TwoBoneIK.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeRegistry.h"

#include <cmath>

namespace engine {

void GrounderIK::registerType(TypeRegistry& r) {
    r.add<GrounderIK>("GrounderIK")
        .field("weight", &GrounderIK::weight)
        .field("maxStep", &GrounderIK::maxStep)
        .field("footOffset", &GrounderIK::footOffset)
        .field("layers", &GrounderIK::layers);
}

void GrounderIK::solve(FullBodyIK& body) {
    struct Leg {
        HumanBone upper, lower, foot;
    };
    const Leg legs[] = {{HumanBone::LeftUpperLeg, HumanBone::LeftLowerLeg, HumanBone::LeftFoot},
                        {HumanBone::RightUpperLeg, HumanBone::RightLowerLeg, HumanBone::RightFoot}};
    PhysicsWorld* physics = engine().find<PhysicsWorld>();
    // A NaN weight counts as 0, which skips the cast and leaves the legs in their restored pose.
    float w = std::isnan(weight) ? 0.0f : mathf::clamp01(weight);
    for (const Leg& leg : legs) {
        Transform* upper = body.bone(leg.upper);
        Transform* lower = body.bone(leg.lower);
        Transform* foot = body.bone(leg.foot);
        if (!upper || !lower || !foot) continue;
        for (Transform* t : {upper, lower, foot})
            memory_.restore(t);
        RaycastHit hit;
        Vec3 sole = foot->position();
        // The ray starts maxStep above the foot and is twice as long: with 0.4 and a foot at
        // height 1.0 it covers 1.4 down to 0.6.
        if (physics && w > 0 && maxStep > 0 &&
            physics->raycast(sole + Vec3::up() * maxStep, -Vec3::up(), hit, 2 * maxStep, layers,
                             QueryTriggerInteraction::Ignore)) {
            // Only the height changes: ground at 0.9 with an offset of 0.08 puts the foot bone at
            // 0.98.
            Vec3 target{sole.x, hit.point.y + footOffset, sole.z};
            // Knees bend forward.
            TwoBoneIK::solve(*upper, *lower, *foot, target, w, transform().forward());
        }
        for (Transform* t : {upper, lower, foot})
            memory_.record(t);
    }
}

} // namespace engine
