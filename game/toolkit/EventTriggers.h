#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Fires event lists at the moments the engine calls the component.
class EventTriggers : public engine::Component {
public:
    engine::EventList OnAwakeEvent;
    engine::EventList OnEnableEvent;
    engine::EventList OnStartEvent;
    engine::EventList OnDisableEvents;

    void awake() override { OnAwakeEvent.invoke(); }
    void onEnable() override { OnEnableEvent.invoke(); }
    void start() override { OnStartEvent.invoke(); }
    void onDisable() override { OnDisableEvents.invoke(); }

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
