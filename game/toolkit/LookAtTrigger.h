#pragma once

#include "engine/core/Transform.h"
#include "engine/reflect/EventList.h"
#include "game/toolkit/TriggerVolume.h"

#include <vector>

namespace engine {
class TypeRegistry;
}

namespace game {

// A trigger volume that turns its lookers about the vertical axis to face a
// counted collider once when it enters, as seen from the volume's position.
class LookAtTrigger : public TriggerVolume {
public:
    std::vector<engine::Ref<engine::Transform>> Looker;
    engine::EventList OnTriggerEnterEvent;
    engine::EventList OnTriggerExitEvent;

    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

    static void registerType(engine::TypeRegistry& registry);

private:
    void LookAt(const engine::Ref<engine::Transform>& target, engine::Transform& looker);
};

} // namespace game
