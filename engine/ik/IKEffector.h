#pragma once

#include "engine/core/Object.h"

namespace engine {

class Transform;

// One end of a limb that the full-body solver pulls toward a target: by
// position with positionWeight and by rotation with rotationWeight, each 0..1.
struct IKEffector {
    Ref<Transform> target;
    float positionWeight = 0;
    float rotationWeight = 0;
};

} // namespace engine
