/*
 * Turns the capsule's fields and the object's scale into one of Bullet's three capsule shapes, one
 * per axis. shapeKey() gives the numbers that decide when that shape has to be built again.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/physics/ShapeBuild.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The numbers must match the order of the CapsuleDirection enumerators.
std::vector<std::pair<std::string, int>> EnumNames<CapsuleDirection>::get() {
    return {{"X", 0}, {"Y", 1}, {"Z", 2}};
}

void CapsuleCollider::registerType(TypeRegistry& registry) {
    registry.add<CapsuleCollider, Collider>("CapsuleCollider")
        .field("center", &CapsuleCollider::center)
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction);
}

bool CapsuleCollider::buildShape(Vec3 scale, ShapeBuild& out) const {
    // Absolute values, so a mirrored object gets the same capsule size.
    Vec3 a{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    float along = 1, across = 1;
    switch (direction) {
    case CapsuleDirection::X:
        along = a.x, across = std::max(a.y, a.z);
        break;
    case CapsuleDirection::Y:
        along = a.y, across = std::max(a.x, a.z);
        break;
    case CapsuleDirection::Z:
        along = a.z, across = std::max(a.x, a.y);
        break;
    }
    // Bullet takes the length between the cap centres, not the total. Along Y with radius 0.5,
    // height 2 and scale (1, 3, 2), r is 0.5 * 2 = 1 and the cylinder is 2 * 3 - 2 * 1 = 4.
    float r = std::max(std::fabs(radius) * across, 0.001f);
    // A capsule shorter than its two caps is a ball.
    float cylinder = std::max(std::fabs(height) * along - 2 * r, 0.0f);
    switch (direction) {
    case CapsuleDirection::X:
        out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        break;
    case CapsuleDirection::Y:
        out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        break;
    case CapsuleDirection::Z:
        out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        break;
    }
    out.offset = Vec3::scale(center, scale);
    return true;
}

Collider::ShapeKey CapsuleCollider::shapeKey() const {
    // Scale is not part of the key; buildShape() receives it separately.
    return {{center.x, center.y, center.z, radius, height, static_cast<float>(direction)}, nullptr};
}

} // namespace engine
