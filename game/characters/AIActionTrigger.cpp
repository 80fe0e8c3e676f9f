#include "game/characters/AIActionTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/characters/HumanoidAIBehaviour.h"
#include "game/characters/StateIK.h"
#include "game/core/CallbackList.h"
#include "game/core/GameManager.h"

namespace game {

void AIActionTrigger::registerType(engine::TypeRegistry& r) {
    r.add<AIActionTrigger>("AIActionTrigger")
        .field("ActionToPerform", &AIActionTrigger::ActionToPerform)
        .field("Behavior", &AIActionTrigger::Behavior)
        .field("TeleportPosition", &AIActionTrigger::TeleportPosition)
        .field("PositionSet", &AIActionTrigger::PositionSet)
        .field("Ik", &AIActionTrigger::Ik)
        .field("OnActionStart", &AIActionTrigger::OnActionStart)
        .field("OnActionEnd", &AIActionTrigger::OnActionEnd)
        .field("timer", &AIActionTrigger::timer)
        .op("SetAction", &AIActionTrigger::SetAction)
        .op<bool>("StopAction", &AIActionTrigger::StopAction)
        .op("AddUpdate", &AIActionTrigger::AddUpdate)
        .op("RemoveUpdate", &AIActionTrigger::RemoveUpdate)
        .op("TickUpdate", &AIActionTrigger::TickUpdate);
}

// A trigger switched off mid-hold must not stay on the game manager's list.
void AIActionTrigger::onDisable() {
    RemoveUpdate();
}

void AIActionTrigger::SetAction() {
    HumanoidAIBehaviour* behavior = Behavior.get();
    if (!behavior) {
        log().error("AIActionTrigger: Behavior is not set, so the action cannot start", &gameObject());
        return;
    }
    PositionSet = false;
    timer = 0;
    behavior->SetAction(ActionToPerform, this);
    if (StateIK* ik = Ik.get()) ik->SetIk(true);
    if (TeleportPosition) AddUpdate();
    OnActionStart.invoke();
}

void AIActionTrigger::StopAction(bool OnlyEvents) {
    if (!OnlyEvents)
        if (HumanoidAIBehaviour* behavior = Behavior.get()) behavior->StopAction();
    if (StateIK* ik = Ik.get()) ik->SetIk(false);
    OnActionEnd.invoke();
}

void AIActionTrigger::AddUpdate() {
    // A restarted hold keeps its one place on the list.
    if (listed_) return;
    listed_ = true;
    GameManager::JoinUpdate(CallbackList::bind<&AIActionTrigger::TickUpdate>(this));
}

void AIActionTrigger::RemoveUpdate() {
    if (!listed_) return;
    listed_ = false;
    GameManager::LeaveUpdate(CallbackList::bind<&AIActionTrigger::TickUpdate>(this));
}

void AIActionTrigger::TickUpdate() {
    if (PositionSet) return;
    HumanoidAIBehaviour* behavior = Behavior.get();
    engine::Transform* mark = TeleportPosition.get();
    if (behavior && mark) behavior->transform().setPositionAndRotation(mark->position(), mark->rotation());
    timer += world().time().deltaTime;
    if (timer >= positionSetTimer) {
        PositionSet = true;
        RemoveUpdate();
    }
}

} // namespace game
