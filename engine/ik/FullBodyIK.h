#pragma once

#include "engine/animation/Avatar.h"
#include "engine/core/Component.h"
#include "engine/ik/IKEffector.h"
#include "engine/ik/IKPoseMemory.h"

namespace engine {

class Animator;
class TypeRegistry;

// The character's full-body solver: after the animator has posed the
// skeleton each frame, it runs the look-at and foot-grounding solvers on its
// object, then bends each arm so the hand reaches its effector's target by
// the effector's weights (two-bone analytic IK from shoulder to hand). The
// bones come from the humanoid avatar of the first animator on the object or
// below it.
class FullBodyIK : public Component {
public:
    IKEffector leftHand;
    IKEffector rightHand;

    // Solves once; lateUpdate calls it each frame after the animation pass.
    void solve();
    Transform* bone(HumanBone bone);

    void start() override;
    void lateUpdate() override;

    static void registerType(TypeRegistry& registry);

private:
    void solveArm(const IKEffector& effector, HumanBone upper, HumanBone lower, HumanBone end);

    Ref<Animator> animator_;
    IKPoseMemory memory_;
};

} // namespace engine
