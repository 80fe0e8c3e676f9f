#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vec3.h"

namespace engine {

class TypeRegistry;

// A body moved by the physics step. A kinematic body is moved only by its
// transform and ignores forces and gravity.
class Rigidbody : public Component {
public:
    bool isKinematic = false;
    bool useGravity = true;
    Vec3 velocity;

    static void registerType(TypeRegistry& registry);
};

} // namespace engine
