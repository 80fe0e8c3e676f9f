#include "game/characters/ControllerInputManager.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"

namespace game {

void ControllerInputManager::registerType(engine::TypeRegistry& r) {
    registerTick(r.add<ControllerInputManager>("ControllerInputManager")
                     .field("CanControl", &ControllerInputManager::CanControl));
}

// The input handler reads the touch controls once the input facility exists.
void ControllerInputManager::TickUpdate() {}

} // namespace game
