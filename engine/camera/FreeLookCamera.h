#pragma once

#include "engine/camera/OrbitAxis.h"
#include "engine/math/Vec3.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/scene3d/VirtualCamera.h"

#include <cstdint>

namespace engine {

class TypeRegistry;

// A ring around the followed object: how high above it and how far from it the
// camera orbits.
struct OrbitRig {
    float height = 0;
    float radius = 0;
};

// A virtual camera that orbits its follow target. The horizontal axis is the
// heading in degrees (0 puts the camera behind the target's position looking
// along +z, and a positive input turns the view to its right); the vertical axis
// runs 0..1 from the bottom rig through the middle rig (0.5) to the top rig, the
// height and radius in between blended linearly. The camera looks at lookAt's
// position plus lookAtOffset (the follow target's without a lookAt), and never
// sits behind the environment: a ball of collisionRadius swept from that point
// to the wanted place stops at the first collider on collisionMask, and the
// camera stays there (unless a CameraPoseGuard on the registry does that for
// every camera: then the camera keeps to its wanted place). With followHeading the heading counts from the
// follow target's own (0 stays behind it as it turns). Without a follow target it acts as a plain
// VirtualCamera. `offset` is not used.
class FreeLookCamera : public VirtualCamera {
public:
    static constexpr int32_t DefaultCollisionMask = (1 << 8) | (1 << 10); // Ground and Props

    OrbitAxis horizontal{0, 0, "Mouse X", 200, -180, 180, true, false};
    OrbitAxis vertical{0.5f, 0, "Mouse Y", 2, 0, 1, false, true};
    OrbitRig topRig{4.5f, 1.75f};
    OrbitRig middleRig{2.5f, 3};
    OrbitRig bottomRig{0.4f, 1.3f};
    Vec3 lookAtOffset;
    int32_t collisionMask = DefaultCollisionMask;
    float collisionRadius = 0.2f;
    // When the follow target jumps farther than this in one frame (a level puts
    // the player somewhere else), and when the camera is enabled, the heading
    // turns to put the camera behind the target. 0 never turns it.
    float recentreDistance = 0;

    // The rig at a vertical value (clamped to 0..1).
    OrbitRig rigAt(float verticalValue) const;
    // The world heading of the camera: the horizontal value, counted from the
    // follow target's own heading with followHeading (a camera behind a car).
    float heading() const;
    // Where the camera would be with nothing in the way, and the point it looks at.
    Vec3 wantedPosition() const;
    Vec3 lookPoint() const;
    // Whether the last update had to pull the camera in.
    bool pulledIn() const { return pulledIn_; }

    CameraPose pose() const override;
    // The look point while it follows something.
    bool subject(Vec3& point) const override;
    void updateCamera(float deltaTime) override;
    void onEnable() override;

    static void registerType(TypeRegistry& registry);

private:
    // The heading that puts the camera behind the follow target.
    float headingBehindTarget() const;

    bool pulledIn_ = false;
    bool followSeen_ = false;
    Vec3 lastFollow_;
};

} // namespace engine
