#pragma once

#include "engine/core/Component.h"
#include "engine/ik/IKPoseMemory.h"

namespace engine {

class FullBodyIK;
class TypeRegistry;

// Turns the character's spine and head toward a target after the animator
// has posed them. The master weight fades the whole look in and out and is
// kept within 0..1; bodyWeight shares the turn out over spine and chest,
// headWeight over neck and head; no bone turns further than clampAngle.
class LookAtIK : public Component {
public:
    Ref<Transform> target;
    float bodyWeight = 0.3f;
    float headWeight = 1;
    float clampAngle = 70; // degrees

    float weight() const { return weight_; }
    void SetLookAtWeight(float weight);

    // One solve over the skeleton of the given full-body solver; the
    // FullBodyIK on the same object calls it each frame before the arms.
    void solve(FullBodyIK& body);

    static void registerType(TypeRegistry& registry);

private:
    float weight_ = 0;
    IKPoseMemory memory_;
};

} // namespace engine
