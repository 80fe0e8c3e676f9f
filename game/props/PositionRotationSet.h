#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Places its object at a marker, and detaches it from its parent, for level wiring.
class PositionRotationSet : public engine::Component {
public:
    // Stops the object's rigid body (its spin is left alone) and gives the object
    // the world position and rotation of `t`.
    void SetPositionAndRotation(engine::Transform* t);
    // Detaches the object, keeping its world position, rotation and scale.
    void UnParent();

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
