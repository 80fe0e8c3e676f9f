/*
 * Moves its object to another transform's world pose or lifts it out of its parent, both as
 * operations that can be called by name.
 */
#include "game/props/PositionRotationSet.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void PositionRotationSet::registerType(engine::TypeRegistry& registry) {
    registry.add<PositionRotationSet>("PositionRotationSet")
        .op<engine::Transform*>("SetPositionAndRotation", &PositionRotationSet::SetPositionAndRotation)
        .op("UnParent", &PositionRotationSet::UnParent);
}

void PositionRotationSet::SetPositionAndRotation(engine::Transform* t) {
    if (!t) {
        log().warning("PositionRotationSet: SetPositionAndRotation without a target transform",
                      &gameObject());
        return;
    }
    // Cleared so the body does not carry its old speed on from the new place; an object without a
    // body is simply moved.
    if (auto* body = getComponent<engine::Rigidbody>()) body->velocity = {};
    transform().setPositionAndRotation(t->position(), t->rotation());
}

void PositionRotationSet::UnParent() {
    transform().setParent(nullptr, true);
}

} // namespace game
