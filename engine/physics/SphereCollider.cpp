/*
 * Describes a ball to the physics world as a Bullet sphere plus an offset.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/physics/ShapeBuild.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::registerType(TypeRegistry& registry) {
    registry.add<SphereCollider, Collider>("SphereCollider")
        .field("center", &SphereCollider::center)
        .field("radius", &SphereCollider::radius);
}

bool SphereCollider::buildShape(Vec3 scale, ShapeBuild& out) const {
    // Absolute values keep mirrored objects valid: scale (1, -3, 2) with radius 0.5 gives 1.5, and
    // a zero size becomes 0.001.
    float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    out.shape = std::make_unique<btSphereShape>(std::max(std::fabs(radius) * s, 0.001f));
    out.offset = Vec3::scale(center, scale);
    return true;
}

Collider::ShapeKey SphereCollider::shapeKey() const {
    // Scale is not part of the key; buildShape receives it separately.
    return {{center.x, center.y, center.z, radius, 0, 0}, nullptr};
}

} // namespace engine
