#pragma once

#include "game/core/FixedTickedWhileEnabled.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Third-person ground locomotion of a character. It ticks on the game
// manager's per-physics-step list while enabled.
class GroundMechanics : public FixedTickedWhileEnabled<GroundMechanics> {
public:
    static void registerType(engine::TypeRegistry& r);

    void FixedTickUpdate() override;
};

} // namespace game
