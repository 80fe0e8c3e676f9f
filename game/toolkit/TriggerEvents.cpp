/*
 * Turns a collider's enter, stay and exit into event lists. Each handler passes the collider to
 * forEachMatch and fires its lists from the callback, so a collider that yields no match fires
 * nothing. Enter and exit also fire an optional attached conditional list after their own; stay
 * has none.
 */
#include "game/toolkit/TriggerEvents.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/toolkit/ButtonEventsAssign.h"

namespace game {

void TriggerEvents::onTriggerEnter(engine::Collider& other) {
    forEachMatch(other, [&](engine::Collider&) {
        OnTriggerEnterEvent.invoke();
        // The conditional list is looked up only after the main list has run, so a change the main
        // list makes to it counts for this same entry.
        if (auto* conditional = OnEnterConditionalEvents.get()) conditional->OnEvent();
    });
}

void TriggerEvents::onTriggerStay(engine::Collider& other) {
    forEachMatch(other, [&](engine::Collider&) { OnTriggerStayEvent.invoke(); });
}

// The button is hidden after both lists have run, so it ends up hidden even if one of them showed
// it. Without a ButtonEventsAssign on this same object nothing is hidden.
void TriggerEvents::onTriggerExit(engine::Collider& other) {
    forEachMatch(other, [&](engine::Collider&) {
        OnTriggerExitEvent.invoke();
        if (auto* conditional = OnExitConditionalEvents.get()) conditional->OnEvent();
        // The action button this volume offered goes away with the player,
        // whichever component the button is bound to now.
        if (auto* assign = getComponent<ButtonEventsAssign>())
            if (auto* button = assign->Button.get()) button->gameObject().setActive(false);
    });
}

void TriggerEvents::registerType(engine::TypeRegistry& registry) {
    registry.add<TriggerEvents>("TriggerEvents")
        .field<std::vector<std::string>>("TriggerTags", &TriggerEvents::TriggerTags)
        .field("OnTriggerEnterEvent", &TriggerEvents::OnTriggerEnterEvent)
        .field("OnTriggerStayEvent", &TriggerEvents::OnTriggerStayEvent)
        .field("OnTriggerExitEvent", &TriggerEvents::OnTriggerExitEvent)
        .field("OnEnterConditionalEvents", &TriggerEvents::OnEnterConditionalEvents)
        .field("OnExitConditionalEvents", &TriggerEvents::OnExitConditionalEvents)
        .op<ConditionalTriggerEvents*>("AddOnEnterConditionalEvent",
                                       &TriggerEvents::AddOnEnterConditionalEvent)
        .op<ConditionalTriggerEvents*>("AddOnExitConditionalEvent", &TriggerEvents::AddOnExitConditionalEvent)
        .op("RemoveOnEnterConditionalEvent", &TriggerEvents::RemoveOnEnterConditionalEvent)
        .op("RemoveOnExitConditionalEvent", &TriggerEvents::RemoveOnExitConditionalEvent);
}

} // namespace game
