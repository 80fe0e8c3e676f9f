/*
 * Runs the character's IK in a fixed order on each lateUpdate: look-at, foot grounding, left arm,
 * right arm. The first two are components on the same object that receive this solver and ask it
 * for their bones, so the search for the animator stays in one place. Each arm is restored from
 * the pose memory before it is solved and recorded afterwards.
 */
#include "engine/ik/FullBodyIK.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ik/GrounderIK.h"
#include "engine/ik/LookAtIK.h"
#include "engine/ik/TwoBoneIK.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void FullBodyIK::registerType(TypeRegistry& r) {
    r.add<FullBodyIK>("FullBodyIK")
        .field("leftHandTarget", &FullBodyIK::leftHand, &IKEffector::target)
        .field("leftHandPositionWeight", &FullBodyIK::leftHand, &IKEffector::positionWeight)
        .field("leftHandRotationWeight", &FullBodyIK::leftHand, &IKEffector::rotationWeight)
        .field("rightHandTarget", &FullBodyIK::rightHand, &IKEffector::target)
        .field("rightHandPositionWeight", &FullBodyIK::rightHand, &IKEffector::positionWeight)
        .field("rightHandRotationWeight", &FullBodyIK::rightHand, &IKEffector::rotationWeight)
        .op("solve", &FullBodyIK::solve);
}

void FullBodyIK::start() {
    animator_ = gameObject().getComponentInChildren<Animator>(true);
}

// Searches again while no animator is held, so one added after start() is still found. The result
// may be null, and the solvers check for that.
Transform* FullBodyIK::bone(HumanBone b) {
    if (!animator_) animator_ = gameObject().getComponentInChildren<Animator>(true);
    return animator_ ? animator_->GetBoneTransform(b) : nullptr;
}

void FullBodyIK::lateUpdate() {
    solve();
}

void FullBodyIK::solve() {
    // The spine and head first: the arms hang from them.
    if (auto* look = getComponent<LookAtIK>(); look && look->enabled()) look->solve(*this);
    if (auto* ground = getComponent<GrounderIK>(); ground && ground->enabled()) ground->solve(*this);
    solveArm(leftHand, HumanBone::LeftUpperArm, HumanBone::LeftLowerArm, HumanBone::LeftHand);
    solveArm(rightHand, HumanBone::RightUpperArm, HumanBone::RightLowerArm, HumanBone::RightHand);
}

void FullBodyIK::solveArm(const IKEffector& e, HumanBone upperBone, HumanBone lowerBone, HumanBone endBone) {
    Transform* upper = bone(upperBone);
    Transform* lower = bone(lowerBone);
    Transform* end = bone(endBone);
    // An arm that lacks one of its three bones is left alone, neither restored nor recorded.
    if (!upper || !lower || !end) return;
    // This runs even without a target or weight, so a bone the animator does not drive drops last
    // frame's bend once the pull ends.
    for (Transform* t : {upper, lower, end})
        memory_.restore(t);
    Transform* target = e.target.get();
    float positionWeight = mathf::clamp01(e.positionWeight);
    float rotationWeight = mathf::clamp01(e.rotationWeight);
    if (target && positionWeight > 0)
        // Elbows bend backward and down, away from the chest.
        TwoBoneIK::solve(*upper, *lower, *end, target->position(), positionWeight,
                         -transform().forward() - transform().up());
    // The hand turns last, because bending the arm carries it along. At weight 0.5 it ends halfway
    // between that carried rotation and the target's; this works without any position weight too.
    if (target && rotationWeight > 0)
        end->setRotation(Quat::slerp(end->rotation(), target->rotation(), rotationWeight));
    for (Transform* t : {upper, lower, end})
        memory_.record(t);
}

} // namespace engine
