#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/Text.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Fires an event list after a delay given by the caller, optionally showing
// the whole seconds left in a label.
class DelayTriggerEvent : public engine::Component {
public:
    engine::EventList Events;
    engine::Ref<engine::Text> TimerText;

    void TriggerEvent(float time);

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Routine Delay(float time);
};

} // namespace game
