/*
 * Starts and stops an action given as a string on a HumanoidBehavior, and leaves the hold, IK and
 * events to the base class. performer hands the base the component whose object is held on the
 * mark, so the hold and the action act on the same character.
 */
#include "game/characters/ActionTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/characters/HumanoidBehavior.h"
#include "game/characters/StateIK.h"

namespace game {

void ActionTrigger::registerType(engine::TypeRegistry& r) {
    auto type = r.add<ActionTrigger>("ActionTrigger");
    type.field("ActionToPerform", &ActionTrigger::ActionToPerform)
        .field("Behavior", &ActionTrigger::Behavior);
    registerShared(type)
        .op("SetAction", &ActionTrigger::SetAction)
        .op<bool>("StopAction", &ActionTrigger::StopAction);
    registerTick(type);
}

engine::Component* ActionTrigger::performer() const {
    return Behavior.get();
}

void ActionTrigger::SetAction() {
    HumanoidBehavior* behavior = Behavior.get();
    if (!behavior) {
        log().error("ActionTrigger: Behavior is not set, so the action cannot start", &gameObject());
        return;
    }
    // The hold is cleared first because a finished one leaves PositionSet true, and TickUpdate
    // would then return without placing the character.
    restartHold();
    behavior->SetAction(ActionToPerform, this);
    actionStarted();
}

// OnlyEvents skips just the call to the behaviour; the shared end steps run in both cases.
void ActionTrigger::StopAction(bool OnlyEvents) {
    if (!OnlyEvents)
        if (HumanoidBehavior* behavior = Behavior.get()) behavior->StopAction();
    actionEnded();
}

} // namespace game
