#pragma once

#include "engine/core/Component.h"
#include "game/core/CallbackList.h"
#include "game/core/GameManager.h"
#include "game/core/IUpdateOptimizer.h"

namespace game {

// Base of a component that the game manager ticks once a frame while it is
// enabled: it joins the per-frame list when enabled and leaves it when
// disabled, joining and leaving with the same binder. Self is the component's
// own class, so the list calls its TickUpdate directly, without a second
// virtual dispatch. Base is what it derives from otherwise (Manager<Self> for
// a manager). A component that joins at other moments calls AddUpdate and
// RemoveUpdate itself and overrides onEnable and onDisable.
template <class Self, class Base = engine::Component>
class TickedWhileEnabled : public Base, public IUpdateOptimizer {
public:
    void onEnable() override { AddUpdate(); }
    void onDisable() override { RemoveUpdate(); }
    void AddUpdate() override { GameManager::JoinUpdate(CallbackList::bindTick(self())); }
    void RemoveUpdate() override { GameManager::LeaveUpdate(CallbackList::bindTick(self())); }

    // Registers the tick contract's operations, in its slot order; call it
    // from Self's registration where TickUpdate is declared.
    template <class Builder> static Builder& registerTick(Builder&& builder) {
        return builder.op("AddUpdate", &Self::AddUpdate)
            .op("RemoveUpdate", &Self::RemoveUpdate)
            .op("TickUpdate", &Self::TickUpdate);
    }

private:
    Self* self() { return static_cast<Self*>(this); }
};

} // namespace game
