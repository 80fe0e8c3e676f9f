#include "game/characters/GroundMechanics.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"

namespace game {

void GroundMechanics::registerType(engine::TypeRegistry& r) {
    registerFixedTick(r.add<GroundMechanics>("GroundMechanics"));
}

// The physics-step tick has no work of its own: the motion is applied from
// the animator's root motion.
void GroundMechanics::FixedTickUpdate() {}

} // namespace game
