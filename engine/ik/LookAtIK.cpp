/*
 * Spreads a look over spine, chest, neck and head in that order, each bone taking a share of the
 * turn still left after the ones before it. FullBodyIK calls solve() and supplies the bones. All
 * four are restored before any rotation is read and recorded at the end, whether or not a look
 * took place.
 */
#include "engine/ik/LookAtIK.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ik/FullBodyIK.h"
#include "engine/ik/TwoBoneIK.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

void LookAtIK::registerType(TypeRegistry& r) {
    r.add<LookAtIK>("LookAtIK")
        .field("target", &LookAtIK::target)
        .field("bodyWeight", &LookAtIK::bodyWeight)
        .field("headWeight", &LookAtIK::headWeight)
        .field("clampAngle", &LookAtIK::clampAngle)
        .field("weight", &LookAtIK::weight_)
        .op<float>("SetLookAtWeight", &LookAtIK::SetLookAtWeight);
}

void LookAtIK::SetLookAtWeight(float weight) {
    // NaN counts as 0, so a bad value switches the look off rather than bending bones.
    weight_ = std::isnan(weight) ? 0.0f : mathf::clamp01(weight);
}

void LookAtIK::solve(FullBodyIK& body) {
    struct Link {
        HumanBone bone;
        float share;
    };
    // With the default weights the shares are 0.15, 0.15, 0.3 and 0.7. They are fractions of the
    // remaining angle, so they need not add up to 1.
    const Link chain[] = {{HumanBone::Spine, bodyWeight * 0.5f},
                          {HumanBone::Chest, bodyWeight * 0.5f},
                          {HumanBone::Neck, headWeight * 0.3f},
                          {HumanBone::Head, headWeight * 0.7f}};
    // A bone the avatar lacks comes back null, which the pose memory ignores.
    for (const Link& l : chain)
        memory_.restore(body.bone(l.bone));
    float w = mathf::clamp01(weight_);
    Transform* head = body.bone(HumanBone::Head);
    if (target && head && w > 0) {
        // The face looks along the character's forward in the animated pose.
        Quat toFace = head->rotation().inverse() * transform().rotation();
        for (const Link& l : chain) {
            Transform* t = body.bone(l.bone);
            if (!t || l.share <= 0) continue;
            // Measured anew for each link, because turning a lower bone has already carried the
            // head round and moved it.
            Vec3 facing = head->rotation() * toFace * Vec3::forward();
            Vec3 wanted = target->position() - head->position();
            // A target within 0.0001 units of the head gives no usable direction.
            if (wanted.sqrLength() < 1e-8f) break;
            Quat turn = TwoBoneIK::fromTo(facing, wanted.normalized());
            float angle = Quat::angle(Quat::identity(), turn);
            // For a target 90 degrees off, a clamp of 70, a share of 0.15 and full weight, the
            // bone turns 10.5 degrees, and the slerp below runs at 10.5 / 90.
            float limit = std::min(angle, std::max(0.0f, clampAngle)) * mathf::clamp01(l.share) * w;
            if (angle > 1e-4f) turn = Quat::slerp(Quat::identity(), turn, limit / angle);
            t->setRotation(turn * t->rotation());
        }
    }
    for (const Link& l : chain)
        memory_.record(body.bone(l.bone));
}

} // namespace engine
