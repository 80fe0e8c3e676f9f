#include "engine/physics/BoxCollider.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

void BoxCollider::registerType(TypeRegistry& registry) {
    registry.add<BoxCollider, Collider>("BoxCollider")
        .field("center", &BoxCollider::center)
        .field("size", &BoxCollider::size);
}

} // namespace engine
