#pragma once

namespace engine {

// A component that takes an animator's root motion. The animator on the same
// object calls it once per evaluation, after the pose, instead of moving the
// transform itself; the handler reads deltaPosition() and deltaRotation().
class IAnimatorMoveHandler {
public:
    virtual ~IAnimatorMoveHandler() = default;
    virtual void OnAnimatorMove() = 0;
};

} // namespace engine
