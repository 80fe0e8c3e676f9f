#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/core/IUpdateOptimizer.h"

namespace engine {
class Transform;
}

namespace game {

class StateIK;

// What the player's and the other characters' action triggers share: the
// mark where the performer is held for the first positionSetTimer seconds of
// an action (the hold runs through the game manager's tick list), the hand IK
// set-up switched on and off with the action, and the start and end event
// lists. The action itself and its performer are the derived trigger's.
class ActionTriggerBase : public engine::Component, public IUpdateOptimizer {
public:
    engine::Ref<engine::Transform> TeleportPosition;
    bool PositionSet = false;
    engine::Ref<StateIK> Ik;
    engine::EventList OnActionStart;
    engine::EventList OnActionEnd;
    float positionSetTimer = 0.5f;
    float timer = 0;

    // A trigger switched off mid-hold must not stay on the game manager's list.
    void onDisable() override;

    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() final;

protected:
    // The performer's component (whose object the hold moves), or null.
    virtual engine::Component* performer() const = 0;
    // Before the performer is given the action: the hold starts over.
    void restartHold();
    // After the performer took the action: IK goes on, the hold joins the
    // tick list when there is a mark, OnActionStart.
    void actionStarted();
    // After the performer was told to stop (or not): IK goes off, OnActionEnd.
    void actionEnded();

    // The shared fields, registered after the derived trigger's own.
    template <class T> static engine::TypeBuilder<T>& registerShared(engine::TypeBuilder<T>& type) {
        return type.template field<engine::Ref<engine::Transform>>("TeleportPosition", &T::TeleportPosition)
            .template field<bool>("PositionSet", &T::PositionSet)
            .template field<engine::Ref<StateIK>>("Ik", &T::Ik)
            .template field<engine::EventList>("OnActionStart", &T::OnActionStart)
            .template field<engine::EventList>("OnActionEnd", &T::OnActionEnd)
            .template field<float>("timer", &T::timer);
    }
    // The tick list's operations, registered last.
    template <class T> static engine::TypeBuilder<T>& registerTick(engine::TypeBuilder<T>& type) {
        return type.op("AddUpdate", &T::AddUpdate)
            .op("RemoveUpdate", &T::RemoveUpdate)
            .op("TickUpdate", &T::TickUpdate);
    }

private:
    bool listed_ = false;
};

} // namespace game
