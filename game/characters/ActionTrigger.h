#pragma once

#include "engine/core/Object.h"
#include "game/characters/ActionTriggerBase.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

class HumanoidBehavior;

// One configured action of one character: the animator state to play, an
// optional mark where the character is held for the first half second, an
// optional hand IK set-up, and the event lists fired at its start and end.
class ActionTrigger : public ActionTriggerBase {
public:
    std::string ActionToPerform;
    engine::Ref<HumanoidBehavior> Behavior;

    static void registerType(engine::TypeRegistry& r);

    void SetAction();
    void StopAction(bool OnlyEvents);

protected:
    engine::Component* performer() const override;
};

} // namespace game
