#pragma once

#include "engine/core/Component.h"
#include "game/core/CallbackList.h"
#include "game/core/GameManager.h"
#include "game/core/IFixedUpdateOptimizer.h"

namespace game {

// The per-physics-step twin of TickedWhileEnabled: on the game manager's
// physics-step list while enabled, ticked through FixedTickUpdate.
template <class Self, class Base = engine::Component>
class FixedTickedWhileEnabled : public Base, public IFixedUpdateOptimizer {
public:
    void onEnable() override { AddFixedUpdate(); }
    void onDisable() override { RemoveFixedUpdate(); }
    void AddFixedUpdate() override { GameManager::JoinFixedUpdate(CallbackList::bindFixedTick(self())); }
    void RemoveFixedUpdate() override { GameManager::LeaveFixedUpdate(CallbackList::bindFixedTick(self())); }

    // Registers AddFixedUpdate, RemoveFixedUpdate and FixedTickUpdate.
    template <class Builder> static Builder& registerFixedTick(Builder&& builder) {
        return builder.op("AddFixedUpdate", &Self::AddFixedUpdate)
            .op("RemoveFixedUpdate", &Self::RemoveFixedUpdate)
            .op("FixedTickUpdate", &Self::FixedTickUpdate);
    }

private:
    Self* self() { return static_cast<Self*>(this); }
};

} // namespace game
