/*
 * Switches hand IK and hand poses on or off together. SetIk sets each hand's effector on the body
 * solver and then its poser. Enabling and disabling the component calls it, unless
 * HandleFromActionTrigger is set; then these two callbacks do nothing and SetIk has to be called
 * from elsewhere.
 */
#include "game/characters/StateIK.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ik/FullBodyIK.h"
#include "engine/ik/HandPoser.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void StateIK::registerType(engine::TypeRegistry& r) {
    r.add<StateIK>("StateIK")
        .field("HandleFromActionTrigger", &StateIK::HandleFromActionTrigger)
        .field("Body", &StateIK::Body)
        .field("EffectPostion", &StateIK::EffectPostion)
        .field("EffectRotation", &StateIK::EffectRotation)
        .field("RightHand", &StateIK::RightHand)
        .field("LeftHand", &StateIK::LeftHand)
        .field("RightHandPoser", &StateIK::RightHandPoser)
        .field("LeftHandPoser", &StateIK::LeftHandPoser)
        .field("RightHandPoseTransfrom", &StateIK::RightHandPoseTransfrom)
        .field("LeftHandPoseTransForm", &StateIK::LeftHandPoseTransForm)
        .op<bool>("SetIk", &StateIK::SetIk);
}

void StateIK::onEnable() {
    if (!HandleFromActionTrigger) SetIk(true);
}

void StateIK::onDisable() {
    if (!HandleFromActionTrigger) SetIk(false);
}

void StateIK::SetIk(bool status) {
    float w = status ? 1.0f : 0.0f;
    // Handles either hand, with the member pointer choosing the effector. A hand without a target
    // is skipped and its effector left untouched.
    auto hand = [&](engine::Transform* target, engine::IKEffector engine::FullBodyIK::*side) {
        if (!target) return;
        engine::FullBodyIK* body = Body.get();
        if (!body) {
            // A hand target without a solver is a content error; the hand stays as animated.
            log().error("StateIK: a hand target is set but Body is not", &gameObject());
            return;
        }
        engine::IKEffector& e = body->*side;
        // The target is assigned when switching off too; it is the zero weight that ends the pull.
        e.target = engine::Ref<engine::Transform>(target);
        // With the option off the weight keeps its current value and is not zeroed.
        if (EffectPostion) e.positionWeight = w;
        if (EffectRotation) e.rotationWeight = w;
    };
    hand(LeftHand.get(), &engine::FullBodyIK::leftHand);
    hand(RightHand.get(), &engine::FullBodyIK::rightHand);
    // Posers work independently of the hand targets and the body solver, so a hand can be posed
    // without being moved.
    auto poser = [&](engine::HandPoser* p, engine::Transform* root) {
        if (!p) return;
        // The root is set before the poser is enabled, and cleared before it is disabled.
        p->poseRoot = status ? engine::Ref<engine::Transform>(root) : engine::Ref<engine::Transform>();
        p->setEnabled(status);
    };
    poser(RightHandPoser.get(), RightHandPoseTransfrom.get());
    poser(LeftHandPoser.get(), LeftHandPoseTransForm.get());
}

} // namespace game
