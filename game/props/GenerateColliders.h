#pragma once

#include "engine/core/Component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// A level-building tool: gives every visible mesh under its object a mesh
// collider, or strips the colliders; it removes itself after either.
class GenerateColliders : public engine::Component {
public:
    // Adds a mesh collider to each object under this one that draws a mesh and
    // has no collider of any kind yet, logging each one.
    void GanerateColliders();
    // Removes every collider of the object and its active children.
    void RemoveColliders();

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
