#include "engine/physics/Collider.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

void Collider::registerType(TypeRegistry& registry) {
    registry.add<Collider>("Collider").field("isTrigger", &Collider::isTrigger);
}

} // namespace engine
