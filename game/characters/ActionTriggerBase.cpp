/*
 * Holds a performer on a mark at the start of an action and switches IK and events around it.
 * actionStarted joins the tick list, TickUpdate reapplies the mark's pose and adds up the time,
 * and the hold leaves the list when the time is reached or the component is disabled. restartHold
 * has to run before actionStarted, so that the new hold starts from zero.
 */
#include "game/characters/ActionTriggerBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/characters/StateIK.h"
#include "game/core/CallbackList.h"
#include "game/core/GameManager.h"

namespace game {

void ActionTriggerBase::onDisable() {
    RemoveUpdate();
}

void ActionTriggerBase::restartHold() {
    PositionSet = false;
    timer = 0;
}

void ActionTriggerBase::actionStarted() {
    if (StateIK* ik = Ik.get()) ik->SetIk(true);
    if (TeleportPosition) AddUpdate();
    // Fired last, so handlers find IK switched on and the hold already listed.
    OnActionStart.invoke();
}

void ActionTriggerBase::actionEnded() {
    if (StateIK* ik = Ik.get()) ik->SetIk(false);
    OnActionEnd.invoke();
}

void ActionTriggerBase::AddUpdate() {
    // A restarted hold keeps its one place on the list.
    if (listed_) return;
    listed_ = true;
    GameManager::JoinUpdate(CallbackList::bind<&ActionTriggerBase::TickUpdate>(this));
}

void ActionTriggerBase::RemoveUpdate() {
    if (!listed_) return;
    listed_ = false;
    GameManager::LeaveUpdate(CallbackList::bind<&ActionTriggerBase::TickUpdate>(this));
}

void ActionTriggerBase::TickUpdate() {
    if (PositionSet) return;
    engine::Component* body = performer();
    engine::Transform* mark = TeleportPosition.get();
    if (body && mark) body->transform().setPositionAndRotation(mark->position(), mark->rotation());
    // Time runs even when the performer or the mark is gone, so the hold still ends and leaves the
    // list.
    timer += world().time().deltaTime;
    // With a limit of 0.5 and ticks of 0.25 s, the pose is applied twice and the second tick ends
    // the hold.
    if (timer >= positionSetTimer) {
        PositionSet = true;
        RemoveUpdate();
    }
}

} // namespace game
