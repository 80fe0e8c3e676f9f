#pragma once

#include "engine/core/Component.h"
#include "game/core/IUpdateOptimizer.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// The player's input: turns the on-screen controls into movement of the
// player character. It ticks on the game manager's per-frame list while
// enabled; CanControl false takes the player's control away.
class ControllerInputManager : public engine::Component, public IUpdateOptimizer {
public:
    bool CanControl = true;

    static void registerType(engine::TypeRegistry& r);

    void onEnable() override;
    void onDisable() override;

    void AddUpdate() override;
    void RemoveUpdate() override;
    void TickUpdate() override;
};

} // namespace game
