#pragma once

#include "engine/math/Vec3.h"
#include "engine/physics/Collider.h"

namespace engine {

// A ball of `radius` around `center`; the largest axis of the object's scale
// scales the radius, so the ball stays round.
class SphereCollider : public Collider {
public:
    Vec3 center;
    float radius = 0.5f;

    bool buildShape(Vec3 scale, ShapeBuild& out) const override;
    ShapeKey shapeKey() const override;

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
