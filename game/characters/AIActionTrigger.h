#pragma once

#include "engine/core/Object.h"
#include "game/characters/ActionTriggerBase.h"

#include "game/characters/AIActions.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class HumanoidAIBehaviour;

// One configured action of one character: the action (an AIActions value) to hand to the animator, an
// optional mark where the character is held for the first half second, an
// optional hand IK set-up, and the event lists fired at its start and end.
class AIActionTrigger : public ActionTriggerBase {
public:
    AIActions ActionToPerform = AIActions::None;
    engine::Ref<HumanoidAIBehaviour> Behavior;

    static void registerType(engine::TypeRegistry& r);

    void SetAction();
    void StopAction(bool OnlyEvents);

protected:
    engine::Component* performer() const override;
};

} // namespace game
