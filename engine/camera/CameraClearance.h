#pragma once

#include "engine/math/Vec3.h"
#include "engine/scene3d/CameraPoseGuard.h"

#include <cstdint>

namespace engine {

class Engine;

// Keeps the live camera where it can see what it frames. For a camera with a
// subject (the point it looks at: the player's head, a speaker's look point) a
// ball that holds the near plane is swept from the subject out to the wanted
// place; the camera stops short of the first collider in the way, so neither
// its near plane nor its line of sight crosses a wall, a door or a window.
// Pulled in closer than `closest`, it tries lines tilted up toward the ceiling
// (in a small room it rises and looks down) and takes the longest free one. In
// the end, nearer the subject than `hideDistance`, the character it frames is
// not drawn. Installed on the VirtualCameraRegistry by registerEngine.
class CameraClearance : public CameraPoseGuard {
public:
    // Layers that stop the camera: Default (doors), Ground (buildings) and Props.
    static constexpr int32_t DefaultMask = 1 | (1 << 8) | (1 << 10);

    int32_t mask = DefaultMask;
    // The ball is never smaller than this, nor than the near plane's corners.
    float minimumRadius = 0.2f;
    // Kept between the ball and the collider it stopped at.
    float skin = 0.02f;
    float closest = 1.2f;
    float hideDistance = 0.6f;
    // The widest screen the near plane is worked out for (a phone held sideways).
    float widestAspect = 2.2f;

    explicit CameraClearance(Engine& engine) : engine_(engine) {}

    CameraPose guard(const VirtualCamera& live, const CameraPose& wanted, Camera* output) override;

    // The radius of a ball round the eye that holds the near plane's corners.
    static float nearPlaneRadius(float nearClip, float fieldOfView, float aspect);
    // The ball the camera keeps free for a field of view on `output`.
    float radiusFor(const Camera* output, float fieldOfView) const;
    // How far a ball of `radius` goes from `from` along the unit `direction`
    // before it touches a collider, up to `length`.
    float clearDistance(Vec3 from, Vec3 direction, float length, float radius);

    // What the last guard did: pulled the camera in, rose, hid the subject.
    bool pulledIn() const { return pulledIn_; }
    bool rose() const { return rose_; }
    bool hidSubject() const { return hid_; }

private:
    Engine& engine_;
    bool pulledIn_ = false;
    bool rose_ = false;
    bool hid_ = false;
};

} // namespace engine
