#include "game/characters/ActionTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/characters/HumanoidBehavior.h"
#include "game/characters/StateIK.h"
#include "game/core/CallbackList.h"
#include "game/core/GameManager.h"

namespace game {

void ActionTrigger::registerType(engine::TypeRegistry& r) {
    r.add<ActionTrigger>("ActionTrigger")
        .field("ActionToPerform", &ActionTrigger::ActionToPerform)
        .field("Behavior", &ActionTrigger::Behavior)
        .field("TeleportPosition", &ActionTrigger::TeleportPosition)
        .field("PositionSet", &ActionTrigger::PositionSet)
        .field("Ik", &ActionTrigger::Ik)
        .field("OnActionStart", &ActionTrigger::OnActionStart)
        .field("OnActionEnd", &ActionTrigger::OnActionEnd)
        .field("timer", &ActionTrigger::timer)
        .op("SetAction", &ActionTrigger::SetAction)
        .op<bool>("StopAction", &ActionTrigger::StopAction)
        .op("AddUpdate", &ActionTrigger::AddUpdate)
        .op("RemoveUpdate", &ActionTrigger::RemoveUpdate)
        .op("TickUpdate", &ActionTrigger::TickUpdate);
}

// A trigger switched off mid-hold must not stay on the game manager's list.
void ActionTrigger::onDisable() {
    RemoveUpdate();
}

void ActionTrigger::SetAction() {
    HumanoidBehavior* behavior = Behavior.get();
    if (!behavior) {
        log().error("ActionTrigger: Behavior is not set, so the action cannot start", &gameObject());
        return;
    }
    PositionSet = false;
    timer = 0;
    behavior->SetAction(ActionToPerform, this);
    if (StateIK* ik = Ik.get()) ik->SetIk(true);
    if (TeleportPosition) AddUpdate();
    OnActionStart.invoke();
}

void ActionTrigger::StopAction(bool OnlyEvents) {
    if (!OnlyEvents)
        if (HumanoidBehavior* behavior = Behavior.get()) behavior->StopAction();
    if (StateIK* ik = Ik.get()) ik->SetIk(false);
    OnActionEnd.invoke();
}

void ActionTrigger::AddUpdate() {
    // A restarted hold keeps its one place on the list.
    if (listed_) return;
    listed_ = true;
    GameManager::JoinUpdate(CallbackList::bind<&ActionTrigger::TickUpdate>(this));
}

void ActionTrigger::RemoveUpdate() {
    if (!listed_) return;
    listed_ = false;
    GameManager::LeaveUpdate(CallbackList::bind<&ActionTrigger::TickUpdate>(this));
}

void ActionTrigger::TickUpdate() {
    if (PositionSet) return;
    HumanoidBehavior* behavior = Behavior.get();
    engine::Transform* mark = TeleportPosition.get();
    if (behavior && mark) behavior->transform().setPositionAndRotation(mark->position(), mark->rotation());
    timer += world().time().deltaTime;
    if (timer >= positionSetTimer) {
        PositionSet = true;
        RemoveUpdate();
    }
}

} // namespace game
