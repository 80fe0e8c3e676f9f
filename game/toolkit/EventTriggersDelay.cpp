/*
 * Waits EnableDelay seconds in a routine that onEnable starts, then fires OnEnableEvent; the
 * default of 0 asks for no extra wait.
 */
#include "game/toolkit/EventTriggersDelay.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

engine::Routine EventTriggersDelay::DelayedFire() {
    co_await engine::Seconds(EnableDelay);
    OnEnableEvent.invoke();
}

void EventTriggersDelay::registerType(engine::TypeRegistry& registry) {
    registry.add<EventTriggersDelay>("EventTriggersDelay")
        .field("EnableDelay", &EventTriggersDelay::EnableDelay)
        .field("OnEnableEvent", &EventTriggersDelay::OnEnableEvent);
}

} // namespace game
