#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/Button.h"
#include "game/toolkit/ConditionalTriggerEvents.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Takes the contextual action button over as a tap button or, with isFiller,
// as a hold button whose full image is the action, and shows it. The action
// fires OnButtonClick and then an attached conditional list; a tap button
// hides itself afterwards, a hold button is hidden by its presser.
class ButtonEventsAssign : public engine::Component {
public:
    engine::Ref<engine::Button> Button;
    engine::EventList OnButtonClick;
    bool isFiller = false;
    engine::Ref<ConditionalTriggerEvents> ConditionalEvents;

    void AssignEvents();
    void Events();
    void AddConditionalEvent(ConditionalTriggerEvents* events) { ConditionalEvents = events; }
    void RemoveConditionalEvent() { ConditionalEvents.reset(); }

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
