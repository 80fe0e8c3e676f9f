#pragma once

#include "engine/core/Object.h"
#include "engine/math/Quat.h"

#include <vector>

namespace engine {

class Transform;

// Keeps IK from building on its own result. The animator rewrites a bone's
// local rotation each frame it plays; a bone it leaves alone (no controller,
// or a clip that does not drive it) still holds what the IK wrote last frame.
// Before solving, such a bone is put back to the pose it had before that
// solve, so a weight below 1 stays a blend of the animated pose and the
// target instead of creeping toward the target frame by frame.
class IKPoseMemory {
public:
    // Restores the bone when the last solve's result is still on it; call
    // before reading the pose to solve.
    void restore(Transform* bone);
    // Notes what the solve left on the bone; call after solving.
    void record(Transform* bone);

private:
    struct Entry {
        Ref<Transform> bone;
        Quat before;
        Quat written;
        bool hasWritten = false;
    };
    Entry& entry(Transform* bone);
    std::vector<Entry> entries_;
};

} // namespace engine
