#pragma once

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

// The local translation, rotation and scale of one node of a skeleton.
struct NodePose {
    Vec3 translation;
    Quat rotation;
    Vec3 scale{1, 1, 1};

    // Moves this pose toward `other` by `t` (0 keeps this, 1 gives other).
    void blendToward(const NodePose& other, float t) {
        translation = Vec3::lerpUnclamped(translation, other.translation, t);
        rotation = Quat::lerpUnclamped(rotation, other.rotation, t);
        scale = Vec3::lerpUnclamped(scale, other.scale, t);
    }
};

} // namespace engine
