#include "game/toolkit/ToolkitTypes.h"

#include "game/toolkit/ConditionalTriggerEvents.h"
#include "game/toolkit/DelayTriggerEvent.h"
#include "game/toolkit/EventTriggers.h"
#include "game/toolkit/EventTriggersDelay.h"

namespace game {

void registerToolkitTypes(engine::TypeRegistry& registry) {
    EventTriggers::registerType(registry);
    EventTriggersDelay::registerType(registry);
    DelayTriggerEvent::registerType(registry);
    ConditionalTriggerEvents::registerType(registry);
}

} // namespace game
