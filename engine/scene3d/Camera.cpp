/*
 * Converts between world space and the screen for a camera whose pose comes from its transform.
 * The projection matrix and the two screen conversions clamp the field of view to the same limits,
 * so picking and drawing agree even for extreme values. Each call reads the fields and transform
 * anew, so nothing has to be refreshed after a change. Separate lookups give the cull distance of
 * a layer and the camera that draws.
 */
#include "engine/scene3d/Camera.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Keeps the projection finite for hand-edited values (0 or negative clips, 180 degrees).
constexpr float MinNearClip = 0.001f;
constexpr float MinFieldOfView = 1.0f;
constexpr float MaxFieldOfView = 179.0f;

float safeFarClip(float nearClip, float farClip) {
    // Keeps far beyond near so the depth range is not empty: near 0.1 with far 0 gives 0.1011.
    return std::max(farClip, nearClip * 1.001f + 0.001f);
}
} // namespace

float Camera::cullDistance(int layer) const {
    float far = farClip;
    // The negative test comes first because the cast would turn -1 into a huge index.
    if (layer < 0 || static_cast<size_t>(layer) >= layerCullDistances.size()) return far;
    float d = layerCullDistances[static_cast<size_t>(layer)];
    return d > 0 ? std::min(d, far) : far;
}

Mat4 Camera::viewMatrix() const {
    return viewMatrix(transform().position(), transform().rotation());
}

Mat4 Camera::projectionMatrix(float aspect) const {
    float nearZ = std::max(nearClip, MinNearClip);
    return Mat4::perspective(std::clamp(fieldOfView, MinFieldOfView, MaxFieldOfView),
                             aspect > 0 ? aspect : 1.0f, nearZ, safeFarClip(nearZ, farClip));
}

Vec3 Camera::screenPointToDirection(Vec2 position, Vec2 screen) const {
    float w = screen.x > 0 ? screen.x : 1, h = screen.y > 0 ? screen.y : 1;
    // Pixels become -1..1 with y flipped to point up: on an 800 by 600 screen, (400, 0) gives x 0,
    // y 1.
    float x = 2 * position.x / w - 1;
    float y = 1 - 2 * position.y / h;
    float halfHeight =
        std::tan(std::clamp(fieldOfView, MinFieldOfView, MaxFieldOfView) * mathf::Deg2Rad * 0.5f);
    Vec3 local{x * halfHeight * (w / h), y * halfHeight, 1};
    return (transform().rotation() * local).normalized();
}

bool Camera::worldToScreenPoint(Vec3 point, Vec2 screen, Vec2& out) const {
    Vec3 local = transform().rotation().inverse() * (point - transform().position());
    // Also keeps the divisions below away from zero; out is left untouched. A point in front but
    // off the screen still returns true, with coordinates outside the screen.
    if (local.z <= 0) return false;
    float w = screen.x > 0 ? screen.x : 1, h = screen.y > 0 ? screen.y : 1;
    float halfHeight =
        std::tan(std::clamp(fieldOfView, MinFieldOfView, MaxFieldOfView) * mathf::Deg2Rad * 0.5f);
    float x = local.x / (local.z * halfHeight * (w / h));
    float y = local.y / (local.z * halfHeight);
    out = {(x + 1) * 0.5f * w, (1 - y) * 0.5f * h};
    return true;
}

Mat4 Camera::viewMatrix(Vec3 eye, Quat rotation) {
    return Mat4::view(eye, rotation.normalized());
}

Camera* Camera::drawing(const World& world) {
    Camera* best = nullptr;
    world.forEachComponent<Camera>([&](Camera& c) {
        if (c.enabled() && (!best || c.depth > best->depth)) best = &c;
    });
    return best;
}

void Camera::registerType(TypeRegistry& registry) {
    registry.add<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("clearColor", &Camera::clearColor)
        .field("depth", &Camera::depth)
        .field("layerCullDistances", &Camera::layerCullDistances);
}

} // namespace engine
