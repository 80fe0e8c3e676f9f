#include "game/characters/GroundMechanics.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"

namespace game {

void GroundMechanics::registerType(engine::TypeRegistry& r) {
    r.add<GroundMechanics>("GroundMechanics")
        .op("AddFixedUpdate", &GroundMechanics::AddFixedUpdate)
        .op("RemoveFixedUpdate", &GroundMechanics::RemoveFixedUpdate)
        .op("FixedTickUpdate", &GroundMechanics::FixedTickUpdate);
}

void GroundMechanics::onEnable() {
    AddFixedUpdate();
}

void GroundMechanics::onDisable() {
    RemoveFixedUpdate();
}

void GroundMechanics::AddFixedUpdate() {
    GameManager::JoinFixedUpdate(CallbackList::bindFixedTick(this));
}

void GroundMechanics::RemoveFixedUpdate() {
    GameManager::LeaveFixedUpdate(CallbackList::bindFixedTick(this));
}

// The physics-step tick has no work of its own: the motion is applied from
// the animator's root motion.
void GroundMechanics::FixedTickUpdate() {}

} // namespace game
