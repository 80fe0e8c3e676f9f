#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// One event list that trigger volumes and buttons fire while it is attached to them.
class ConditionalTriggerEvents : public engine::Component {
public:
    engine::EventList OnTriggerEvent;

    void OnEvent() { OnTriggerEvent.invoke(); }

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
