#pragma once

#include "engine/reflect/EventList.h"
#include "game/toolkit/ConditionalTriggerEvents.h"
#include "game/toolkit/TriggerVolume.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// A trigger volume that fires event lists when a counted collider enters,
// stays inside (once per physics step) or leaves. Conditional lists attached
// by the story fire after the enter and exit lists. On exit, a
// ButtonEventsAssign on the same object has its button hidden.
class TriggerEvents : public TriggerVolume {
public:
    engine::EventList OnTriggerEnterEvent;
    engine::EventList OnTriggerStayEvent;
    engine::EventList OnTriggerExitEvent;
    engine::Ref<ConditionalTriggerEvents> OnEnterConditionalEvents;
    engine::Ref<ConditionalTriggerEvents> OnExitConditionalEvents;

    void AddOnEnterConditionalEvent(ConditionalTriggerEvents* events) { OnEnterConditionalEvents = events; }
    void AddOnExitConditionalEvent(ConditionalTriggerEvents* events) { OnExitConditionalEvents = events; }
    void RemoveOnEnterConditionalEvent() { OnEnterConditionalEvents.reset(); }
    void RemoveOnExitConditionalEvent() { OnExitConditionalEvents.reset(); }

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
