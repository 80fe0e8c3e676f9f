#pragma once

#include "engine/math/Vec3.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/EnumNames.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

// The local axis a capsule runs along.
enum class CapsuleDirection { X, Y, Z };

template <> struct EnumNames<CapsuleDirection> { static std::vector<std::pair<std::string, int>> get(); };

// A capsule `height` long in total (caps included) along `direction`, with
// round ends of `radius`, around `center`. Height is scaled by the object's
// scale along the axis, radius by the larger of the other two.
class CapsuleCollider : public Collider {
public:
    Vec3 center;
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleDirection direction = CapsuleDirection::Y;

    bool buildShape(Vec3 scale, ShapeBuild& out) const override;
    ShapeKey shapeKey() const override;

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
