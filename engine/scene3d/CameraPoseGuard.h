#pragma once

#include "engine/scene3d/VirtualCamera.h"

namespace engine {

class Camera;

// Corrects the pose the brain is about to give its camera (one that would stand
// inside a wall, say). Installed on the VirtualCameraRegistry by a higher layer
// that can see the world's colliders.
class CameraPoseGuard {
public:
    virtual ~CameraPoseGuard() = default;
    // The pose to use instead of `wanted` for the live camera `live`; `output` is
    // the brain's own camera (null without one).
    virtual CameraPose guard(const VirtualCamera& live, const CameraPose& wanted, Camera* output) = 0;
};

} // namespace engine
