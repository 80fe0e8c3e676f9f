#pragma once

#include "engine/math/Vec3.h"
#include "engine/physics/Collider.h"

namespace engine {

// A box-shaped collider, `size` wide along the local axes around `center`.
class BoxCollider : public Collider {
public:
    Vec3 center;
    Vec3 size{1, 1, 1};

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
