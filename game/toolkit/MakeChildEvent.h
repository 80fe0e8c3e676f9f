#pragma once

#include "engine/reflect/EventList.h"
#include "game/toolkit/TriggerVolume.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// A trigger volume that carries a counted collider's object along while it is
// inside: the object becomes a child of the volume on entering and goes back to
// the scene root on leaving, keeping its place in the world both times.
class MakeChildEvent : public TriggerVolume {
public:
    engine::EventList OnTriggerEnterEvent;
    engine::EventList OnTriggerExitEvent;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
