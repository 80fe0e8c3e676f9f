#pragma once

#include "engine/core/Component.h"
#include "game/core/IFixedUpdateOptimizer.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Third-person ground locomotion of a character. It ticks on the game
// manager's per-physics-step list while enabled.
class GroundMechanics : public engine::Component, public IFixedUpdateOptimizer {
public:
    static void registerType(engine::TypeRegistry& r);

    void onEnable() override;
    void onDisable() override;

    void AddFixedUpdate() override;
    void RemoveFixedUpdate() override;
    void FixedTickUpdate() override;
};

} // namespace game
