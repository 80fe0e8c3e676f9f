/*
 * An update turns both orbit axes by their input, places the camera on a ring around the follow
 * target and writes position and rotation to the camera's own transform. pose() hands that
 * transform on with the field of view, so it shows the result of the last update. The heading and
 * the blended rig give the place, the look point gives the direction. followSeen_ and lastFollow_
 * carry the target's position over to the next update, which is how a jump is told from ordinary
 * movement.
 */
#include "engine/camera/FreeLookCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/VirtualCameraRegistry.h"

#include <cmath>

namespace engine {

// Each half of the range blends two rigs with its own t. With the default rigs 0.75 lies between
// middle and top at t = 0.5: height 3.5, radius 2.375. At exactly 0.5 the upper half gives t = 0,
// the middle rig, so the halves meet without a step.
OrbitRig FreeLookCamera::rigAt(float verticalValue) const {
    float v = mathf::clamp01(verticalValue);
    const OrbitRig& low = v < 0.5f ? bottomRig : middleRig;
    const OrbitRig& high = v < 0.5f ? middleRig : topRig;
    float t = v < 0.5f ? v * 2 : (v - 0.5f) * 2;
    return {low.height + (high.height - low.height) * t, low.radius + (high.radius - low.radius) * t};
}

Vec3 FreeLookCamera::lookPoint() const {
    if (lookAt) return lookAt->position() + lookAtOffset;
    if (follow) return follow->position() + lookAtOffset;
    return transform().position() + transform().forward();
}

bool FreeLookCamera::subject(Vec3& point) const {
    if (!follow) return VirtualCamera::subject(point);
    point = lookPoint();
    return true;
}

// The sum is not brought back into the axis's range: 170 on a target heading of 30 gives 200,
// which as a yaw is the same as -160. atan2 takes x first, so +z is 0 degrees and +x is 90.
float FreeLookCamera::heading() const {
    float h = horizontal.value;
    if (followHeading && follow) {
        Vec3 f = follow->forward();
        // Pointing straight up or down gives no heading: the world's then.
        if (f.x * f.x + f.z * f.z > 1e-8f) h += std::atan2(f.x, f.z) * mathf::Rad2Deg;
    }
    return h;
}

// The radius goes along negative z before the turn. At heading 0 on the default middle rig, a
// target at the origin puts the camera at (0, 2.5, -3).
Vec3 FreeLookCamera::wantedPosition() const {
    if (!follow) return transform().position();
    OrbitRig rig = rigAt(vertical.value);
    return follow->position() + Quat::euler(0, heading(), 0) * Vec3{0, rig.height, -rig.radius};
}

CameraPose FreeLookCamera::pose() const {
    if (!follow) return VirtualCamera::pose();
    return {transform().position(), transform().rotation(), fieldOfView};
}

// follow must be set unless followHeading is. With followHeading, heading() adds the target's own
// heading, so an offset of 0 is already behind it.
float FreeLookCamera::headingBehindTarget() const {
    if (followHeading) return horizontal.limit(0);
    Vec3 f = follow->forward();
    // A target that points straight up or down has no heading to get behind, so the current one
    // stays.
    if (f.x * f.x + f.z * f.z <= 1e-8f) return horizontal.value;
    return horizontal.limit(std::atan2(f.x, f.z) * mathf::Rad2Deg);
}

void FreeLookCamera::onEnable() {
    VirtualCamera::onEnable();
    // Makes the next update treat the target as new, so it recentres whatever the distance,
    // provided recentreDistance is above 0.
    followSeen_ = false;
}

void FreeLookCamera::updateCamera(float deltaTime) {
    horizontal.step(deltaTime, engine().find<Input>());
    vertical.step(deltaTime, engine().find<Input>());
    // Cleared before the early return, so pulledIn() does not keep an old answer once the target
    // is gone.
    pulledIn_ = false;
    if (!follow) {
        // A target set later then counts as newly seen instead of being measured against the old
        // one's position.
        followSeen_ = false;
        return;
    }
    Vec3 target = follow->position();
    // Must come before wantedPosition(), so that the new heading already counts in this frame and
    // the camera does not show one frame from the old side.
    if (recentreDistance > 0 && (!followSeen_ || Vec3::distance(target, lastFollow_) > recentreDistance))
        horizontal.value = headingBehindTarget();
    followSeen_ = true;
    lastFollow_ = target;

    Vec3 wanted = wantedPosition();
    Vec3 look = lookPoint();
    Vec3 toCamera = wanted - look;
    float distance = toCamera.length();
    Vec3 position = wanted;
    // With a guard on the brains (CameraClearance) the camera stays where it
    // wants to be and the guard, which sees the walls for every camera, finds
    // the place it can have; alone it stops at the first wall itself.
    const bool guarded = engine().get<VirtualCameraRegistry>().guard() != nullptr;
    // The distance test also protects the division below, and a mask of 0 switches the sweep off.
    if (!guarded && distance > 1e-4f && collisionMask != 0) {
        Vec3 direction = toCamera / distance;
        RaycastHit hit;
        if (engine().get<PhysicsWorld>().sphereCast(look, collisionRadius, direction, hit, distance,
                                                    collisionMask, QueryTriggerInteraction::Ignore)) {
            // The camera moves along the line it was on, so being pulled in changes its distance
            // and not its viewing angle.
            position = look + direction * hit.distance;
            pulledIn_ = true;
        }
    }
    Vec3 view = look - position;
    // A camera that ends up on the look point has no direction to look in; the heading alone keeps
    // its rotation defined.
    Quat rotation = view.sqrLength() > 1e-8f ? Quat::lookRotation(view) : Quat::euler(0, heading(), 0);
    transform().setPositionAndRotation(position, rotation);
}

void FreeLookCamera::registerType(TypeRegistry& registry) {
    registry.add<FreeLookCamera, VirtualCamera>("FreeLookCamera")
        .field("horizontalValue", &FreeLookCamera::horizontal, &OrbitAxis::value)
        .field("horizontalInputValue", &FreeLookCamera::horizontal, &OrbitAxis::inputValue)
        .field("horizontalInputAxisName", &FreeLookCamera::horizontal, &OrbitAxis::inputAxisName)
        .field("horizontalSpeed", &FreeLookCamera::horizontal, &OrbitAxis::speed)
        .field("horizontalMin", &FreeLookCamera::horizontal, &OrbitAxis::minValue)
        .field("horizontalMax", &FreeLookCamera::horizontal, &OrbitAxis::maxValue)
        .field("horizontalWrap", &FreeLookCamera::horizontal, &OrbitAxis::wrap)
        .field("horizontalInvert", &FreeLookCamera::horizontal, &OrbitAxis::invert)
        .field("verticalValue", &FreeLookCamera::vertical, &OrbitAxis::value)
        .field("verticalInputValue", &FreeLookCamera::vertical, &OrbitAxis::inputValue)
        .field("verticalInputAxisName", &FreeLookCamera::vertical, &OrbitAxis::inputAxisName)
        .field("verticalSpeed", &FreeLookCamera::vertical, &OrbitAxis::speed)
        .field("verticalMin", &FreeLookCamera::vertical, &OrbitAxis::minValue)
        .field("verticalMax", &FreeLookCamera::vertical, &OrbitAxis::maxValue)
        .field("verticalWrap", &FreeLookCamera::vertical, &OrbitAxis::wrap)
        .field("verticalInvert", &FreeLookCamera::vertical, &OrbitAxis::invert)
        .field("topRigHeight", &FreeLookCamera::topRig, &OrbitRig::height)
        .field("topRigRadius", &FreeLookCamera::topRig, &OrbitRig::radius)
        .field("middleRigHeight", &FreeLookCamera::middleRig, &OrbitRig::height)
        .field("middleRigRadius", &FreeLookCamera::middleRig, &OrbitRig::radius)
        .field("bottomRigHeight", &FreeLookCamera::bottomRig, &OrbitRig::height)
        .field("bottomRigRadius", &FreeLookCamera::bottomRig, &OrbitRig::radius)
        .field("lookAtOffset", &FreeLookCamera::lookAtOffset)
        .field("collisionMask", &FreeLookCamera::collisionMask)
        .field("collisionRadius", &FreeLookCamera::collisionRadius)
        .field("recentreDistance", &FreeLookCamera::recentreDistance);
}

} // namespace engine
