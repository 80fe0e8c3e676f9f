/*
 * Gathers the registerType calls of the toolkit's components, so one call makes their fields and
 * ops known to a registry by name. ButtonBinding and PlayButtonSound do not appear because they
 * are plain helpers with no registerType.
 */
#include "game/toolkit/ToolkitTypes.h"

#include "game/toolkit/AudioToggle.h"
#include "game/toolkit/BGM.h"
#include "game/toolkit/BGMSwitch.h"
#include "game/toolkit/ButtonEventsAssign.h"
#include "game/toolkit/ButtonInvoker.h"
#include "game/toolkit/ConditionalTriggerEvents.h"
#include "game/toolkit/DelayTriggerEvent.h"
#include "game/toolkit/EventTriggers.h"
#include "game/toolkit/EventTriggersDelay.h"
#include "game/toolkit/LookAtTrigger.h"
#include "game/toolkit/MakeChildEvent.h"
#include "game/toolkit/TapButtonEvent.h"
#include "game/toolkit/Toast.h"
#include "game/toolkit/TriggerEvents.h"
#include "game/toolkit/_UIPresser.h"

namespace game {

// A new component needs its header included above and its registerType called here, or this
// function leaves it out of the registry.
void registerToolkitTypes(engine::TypeRegistry& registry) {
    EventTriggers::registerType(registry);
    EventTriggersDelay::registerType(registry);
    DelayTriggerEvent::registerType(registry);
    ConditionalTriggerEvents::registerType(registry);
    TriggerEvents::registerType(registry);
    MakeChildEvent::registerType(registry);
    LookAtTrigger::registerType(registry);
    _UIPresser::registerType(registry);
    ButtonEventsAssign::registerType(registry);
    TapButtonEvent::registerType(registry);
    ButtonInvoker::registerType(registry);
    BGM::registerType(registry);
    BGMSwitch::registerType(registry);
    AudioToggle::registerType(registry);
    Toast::registerType(registry);
}

} // namespace game
