/*
 * Attaches or detaches the object first and fires the matching list afterwards, so listeners see
 * the new parent.
 */
#include "game/toolkit/MakeChildEvent.h"

#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void MakeChildEvent::onTriggerEnter(engine::Collider& other) {
    forEachMatch(other, [&](engine::Collider& c) {
        c.transform().setParent(&transform(), true);
        OnTriggerEnterEvent.invoke();
    });
}

void MakeChildEvent::onTriggerExit(engine::Collider& other) {
    forEachMatch(other, [&](engine::Collider& c) {
        // The parent the object had before entering is not remembered; leaving puts it at the
        // scene root.
        c.transform().setParent(nullptr, true);
        OnTriggerExitEvent.invoke();
    });
}

// TriggerTags is inherited, so its member pointer belongs to a base class and the value type is
// spelled out.
void MakeChildEvent::registerType(engine::TypeRegistry& registry) {
    registry.add<MakeChildEvent>("MakeChildEvent")
        .field<std::vector<std::string>>("TriggerTags", &MakeChildEvent::TriggerTags)
        .field("OnTriggerEnterEvent", &MakeChildEvent::OnTriggerEnterEvent)
        .field("OnTriggerExitEvent", &MakeChildEvent::OnTriggerExitEvent);
}

} // namespace game
