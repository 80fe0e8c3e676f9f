/*
 * Joins a body to the physics world while it is enabled and turns calls into state kept on the
 * component. Continuous forces add up in pendingForce_, impulses change velocity at once, and
 * sleep or wake requests become two flags, where the latest call wins.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>

namespace engine {

std::vector<std::pair<std::string, int>> EnumNames<ForceMode>::get() {
    return {{"Force", 0}, {"Acceleration", 1}, {"Impulse", 2}, {"VelocityChange", 3}};
}

void Rigidbody::registerType(TypeRegistry& registry) {
    registry.add<Rigidbody>("Rigidbody")
        .field("mass", &Rigidbody::mass)
        .field("drag", &Rigidbody::drag)
        .field("angularDrag", &Rigidbody::angularDrag)
        .field("useGravity", &Rigidbody::useGravity)
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("constraints", &Rigidbody::constraints)
        .field("velocity", &Rigidbody::velocity)
        .field("angularVelocity", &Rigidbody::angularVelocity)
        .op("Sleep", &Rigidbody::sleep)
        .op("WakeUp", &Rigidbody::wakeUp);
}

void Rigidbody::onEnable() {
    engine().get<PhysicsWorld>().add(*this);
}

void Rigidbody::onDisable() {
    // Uses find and a null check, so disabling without a physics world does nothing.
    if (auto* physics = engine().find<PhysicsWorld>()) physics->remove(*this);
}

void Rigidbody::addForce(Vec3 force, ForceMode mode) {
    // The floor keeps the division below finite when mass is zero or negative.
    float m = std::max(mass, PhysicsWorld::MinimumMass);
    switch (mode) {
    case ForceMode::Force:
        pendingForce_ += force;
        break;
    case ForceMode::Acceleration:
        // Mass is multiplied in now: acceleration 3 on mass 2 adds 6.
        pendingForce_ += force * m;
        break;
    case ForceMode::Impulse:
        velocity += force / m;
        break;
    case ForceMode::VelocityChange:
        velocity += force;
        break;
    }
    wantWake_ = true;
    wantSleep_ = false;
}

bool Rigidbody::isSleeping() const {
    // Asks the world, not the request flags that sleep() and wakeUp() set.
    if (auto* physics = engine().find<PhysicsWorld>()) return physics->isSleeping(*this);
    return false;
}

void Rigidbody::sleep() {
    wantSleep_ = true;
    wantWake_ = false;
}

void Rigidbody::wakeUp() {
    wantWake_ = true;
    wantSleep_ = false;
}

} // namespace engine
