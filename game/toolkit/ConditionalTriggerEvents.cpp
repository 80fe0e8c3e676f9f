/*
 * Makes the event list and the op that fires it known to the type registry by name.
 */
#include "game/toolkit/ConditionalTriggerEvents.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

void ConditionalTriggerEvents::registerType(engine::TypeRegistry& registry) {
    registry.add<ConditionalTriggerEvents>("ConditionalTriggerEvents")
        .field("OnTriggerEvent", &ConditionalTriggerEvents::OnTriggerEvent)
        .op("OnEvent", &ConditionalTriggerEvents::OnEvent);
}

} // namespace game
