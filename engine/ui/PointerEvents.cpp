/*
 * Registers the three pointer event lists by name with the type registry; they are the same lists
 * the inline pointer handlers invoke.
 */
#include "engine/ui/PointerEvents.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

void PointerEvents::registerType(TypeRegistry& registry) {
    registry.add<PointerEvents>("PointerEvents")
        .field("OnPointerDownEvent", &PointerEvents::OnPointerDownEvent)
        .field("OnPointerUpEvent", &PointerEvents::OnPointerUpEvent)
        .field("OnPointerClickEvent", &PointerEvents::OnPointerClickEvent);
}

} // namespace engine
