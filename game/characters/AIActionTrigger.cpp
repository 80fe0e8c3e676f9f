/*
 * Starts and stops an enum-valued action on a background character, wrapping the calls to Behavior
 * in the base class's hold, IK and event steps. SetAction resets the hold, hands over the action
 * and then runs the shared start steps; StopAction ends the action before the shared end steps.
 */
#include "game/characters/AIActionTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/characters/HumanoidAIBehaviour.h"
#include "game/characters/StateIK.h"

namespace game {

void AIActionTrigger::registerType(engine::TypeRegistry& r) {
    auto type = r.add<AIActionTrigger>("AIActionTrigger");
    type.field("ActionToPerform", &AIActionTrigger::ActionToPerform)
        .field("Behavior", &AIActionTrigger::Behavior);
    registerShared(type)
        .op("SetAction", &AIActionTrigger::SetAction)
        .op<bool>("StopAction", &AIActionTrigger::StopAction);
    registerTick(type);
}

engine::Component* AIActionTrigger::performer() const {
    return Behavior.get();
}

void AIActionTrigger::SetAction() {
    HumanoidAIBehaviour* behavior = Behavior.get();
    // With no behaviour nothing shared runs either: IK stays as it was and OnActionStart does not
    // fire.
    if (!behavior) {
        log().error("AIActionTrigger: Behavior is not set, so the action cannot start", &gameObject());
        return;
    }
    restartHold();
    behavior->SetAction(ActionToPerform, this);
    actionStarted();
}

void AIActionTrigger::StopAction(bool OnlyEvents) {
    // With OnlyEvents true the character is not told to stop, yet IK still goes off and
    // OnActionEnd still fires.
    if (!OnlyEvents)
        if (HumanoidAIBehaviour* behavior = Behavior.get()) behavior->StopAction();
    actionEnded();
}

} // namespace game
