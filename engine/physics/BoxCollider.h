#pragma once

#include "engine/math/Vec3.h"
#include "engine/physics/Collider.h"

namespace engine {

// A box-shaped collider, `size` wide along the local axes around `center`.
class BoxCollider : public Collider {
public:
    Vec3 center;
    Vec3 size{1, 1, 1};

    bool buildShape(Vec3 scale, ShapeBuild& out) const override;
    ShapeKey shapeKey() const override;

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
