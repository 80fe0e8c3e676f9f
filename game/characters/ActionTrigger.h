#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/EventList.h"
#include "game/core/IUpdateOptimizer.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

class HumanoidBehavior;
class StateIK;

// One configured action of one character: the animator state to play, an
// optional mark where the character is held for the first half second, an
// optional hand IK set-up, and the event lists fired at its start and end.
class ActionTrigger : public engine::Component, public IUpdateOptimizer {
public:
    std::string ActionToPerform;
    engine::Ref<HumanoidBehavior> Behavior;
    engine::Ref<engine::Transform> TeleportPosition;
    bool PositionSet = false;
    engine::Ref<StateIK> Ik;
    engine::EventList OnActionStart;
    engine::EventList OnActionEnd;
    float positionSetTimer = 0.5f;
    float timer = 0;

    static void registerType(engine::TypeRegistry& r);

    void onDisable() override;

    void SetAction();
    void StopAction(bool OnlyEvents);

    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;

private:
    bool listed_ = false;
};

} // namespace game
