#include "engine/camera/CameraClearance.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene3d/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Steps from the wanted line toward straight up; the last stops short of the
// vertical so that the camera still has a heading to look down along.
constexpr int RiseSteps = 5;
constexpr float SteepestRise = 0.85f;
// Then swings round either way in steps of this many degrees.
constexpr int SwingSteps = 4;
constexpr float SwingStep = 35;

} // namespace

float CameraClearance::nearPlaneRadius(float nearClip, float fieldOfView, float aspect) {
    float halfHeight = std::tan(fieldOfView * 0.5f * mathf::Deg2Rad);
    float halfWidth = halfHeight * aspect;
    return nearClip * std::sqrt(1 + halfHeight * halfHeight + halfWidth * halfWidth);
}

float CameraClearance::radiusFor(const Camera* output, float fieldOfView) const {
    float nearClip = output ? output->nearClip : 0.1f;
    return std::max(minimumRadius, nearPlaneRadius(nearClip, fieldOfView, widestAspect));
}

float CameraClearance::clearDistance(Vec3 from, Vec3 direction, float length, float radius) {
    auto& physics = engine_.get<PhysicsWorld>();
    RaycastHit hit;
    // A ball that already touches something where it starts would pass through
    // it: a thin ray finds that wall, and the ball stays its radius short of it.
    std::vector<Collider*> touching;
    if (physics.overlapSphere(from, radius, touching, mask, QueryTriggerInteraction::Ignore)) {
        if (physics.raycast(from, direction, hit, length + radius, mask, QueryTriggerInteraction::Ignore))
            return std::clamp(hit.distance - radius, 0.0f, length);
        return length;
    }
    if (physics.sphereCast(from, radius, direction, hit, length, mask, QueryTriggerInteraction::Ignore))
        return std::clamp(hit.distance - skin, 0.0f, length);
    return length;
}

CameraPose CameraClearance::guard(const VirtualCamera& live, const CameraPose& wanted, Camera* output) {
    pulledIn_ = rose_ = hid_ = false;
    if (output) output->hidden.reset();
    Vec3 subject;
    if (!live.subject(subject)) return wanted;
    Vec3 offset = wanted.position - subject;
    float length = offset.length();
    if (length < 1e-4f) return wanted;

    const float radius = radiusFor(output, wanted.fieldOfView);
    Vec3 direction = offset / length;
    float free = clearDistance(subject, direction, length, radius);
    CameraPose pose = wanted;
    if (free < length) {
        pulledIn_ = true;
        Vec3 best = direction;
        float bestFree = free;
        const float enough = std::min(closest, length);
        // Too close: lines that rise toward the ceiling first, then ones that
        // also swing round (a doorway seen from the side), the least change
        // that leaves room enough; without one, the line with the most room.
        for (int swing = 0; bestFree < enough && swing <= SwingSteps * 2; ++swing) {
            float yaw = SwingStep * float((swing + 1) / 2) * (swing % 2 ? 1.0f : -1.0f);
            Vec3 around = Quat::euler(0, yaw, 0) * direction;
            for (int step = swing == 0 ? 1 : 0; step <= RiseSteps; ++step) {
                float t = SteepestRise * float(step) / RiseSteps;
                Vec3 tilted = (around * (1 - t) + Vec3::up() * t).normalized();
                float f = clearDistance(subject, tilted, length, radius);
                if (f > bestFree + 1e-3f) {
                    bestFree = f;
                    best = tilted;
                }
                if (bestFree >= enough) break;
            }
        }
        rose_ = best != direction;
        pose.position = subject + best * bestFree;
        Vec3 view = subject - pose.position;
        if (view.sqrLength() > 1e-8f) pose.rotation = Quat::lookRotation(view);
    }
    if (Vec3::distance(pose.position, subject) < hideDistance) {
        Transform* body = live.subjectBody();
        if (output && body) {
            output->hidden = body;
            hid_ = true;
        }
    }
    return pose;
}

} // namespace engine
