#include "engine/physics/Rigidbody.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

void Rigidbody::registerType(TypeRegistry& registry) {
    registry.add<Rigidbody>("Rigidbody")
        .field("isKinematic", &Rigidbody::isKinematic)
        .field("useGravity", &Rigidbody::useGravity)
        .field("velocity", &Rigidbody::velocity);
}

} // namespace engine
