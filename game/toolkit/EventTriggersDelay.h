#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Fires an event list a set time after each enabling of its object.
class EventTriggersDelay : public engine::Component {
public:
    float EnableDelay = 0;
    engine::EventList OnEnableEvent;

    void onEnable() override { startRoutine(DelayedFire()); }

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Routine DelayedFire();
};

} // namespace game
