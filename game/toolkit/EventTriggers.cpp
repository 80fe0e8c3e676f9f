/*
 * Makes the four event lists known to the type registry; the engine callbacks that fire them are
 * written inline in the class.
 */
#include "game/toolkit/EventTriggers.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

void EventTriggers::registerType(engine::TypeRegistry& registry) {
    registry.add<EventTriggers>("EventTriggers")
        .field("OnAwakeEvent", &EventTriggers::OnAwakeEvent)
        .field("OnEnableEvent", &EventTriggers::OnEnableEvent)
        .field("OnStartEvent", &EventTriggers::OnStartEvent)
        .field("OnDisableEvents", &EventTriggers::OnDisableEvents);
}

} // namespace game
