#include "game/toolkit/ToolkitTypes.h"

#include "game/toolkit/ConditionalTriggerEvents.h"
#include "game/toolkit/DelayTriggerEvent.h"
#include "game/toolkit/EventTriggers.h"
#include "game/toolkit/EventTriggersDelay.h"
#include "game/toolkit/Toast.h"

namespace game {

void registerToolkitTypes(engine::TypeRegistry& registry) {
    EventTriggers::registerType(registry);
    EventTriggersDelay::registerType(registry);
    DelayTriggerEvent::registerType(registry);
    ConditionalTriggerEvents::registerType(registry);
    Toast::registerType(registry);
}

} // namespace game
