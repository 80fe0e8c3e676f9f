/*
 * Puts a collider into the physics world while it is enabled, and asks that world which body it
 * moves with.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void Collider::registerType(TypeRegistry& registry) {
    registry.add<Collider>("Collider")
        .field("isTrigger", &Collider::isTrigger)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness);
}

void Collider::onEnable() {
    engine().get<PhysicsWorld>().add(*this);
}

void Collider::onDisable() {
    // find() can come back null, and then there is no world to be removed from.
    if (auto* physics = engine().find<PhysicsWorld>()) physics->remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (auto* physics = engine().find<PhysicsWorld>()) return physics->attachedRigidbody(*this);
    return nullptr;
}

} // namespace engine
