#pragma once

#include "game/core/TickedWhileEnabled.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// The player's input: turns the on-screen controls into movement of the
// player character. It ticks on the game manager's per-frame list while
// enabled; CanControl false takes the player's control away.
class ControllerInputManager : public TickedWhileEnabled<ControllerInputManager> {
public:
    bool CanControl = true;

    static void registerType(engine::TypeRegistry& r);

    void TickUpdate() override;
};

} // namespace game
