#include "game/characters/ControllerInputManager.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/core/GameManager.h"

namespace game {

void ControllerInputManager::registerType(engine::TypeRegistry& r) {
    r.add<ControllerInputManager>("ControllerInputManager")
        .field("CanControl", &ControllerInputManager::CanControl)
        .op("AddUpdate", &ControllerInputManager::AddUpdate)
        .op("RemoveUpdate", &ControllerInputManager::RemoveUpdate)
        .op("TickUpdate", &ControllerInputManager::TickUpdate);
}

void ControllerInputManager::onEnable() {
    AddUpdate();
}

void ControllerInputManager::onDisable() {
    RemoveUpdate();
}

void ControllerInputManager::AddUpdate() {
    GameManager::JoinUpdate(CallbackList::bindTick(this));
}

void ControllerInputManager::RemoveUpdate() {
    GameManager::LeaveUpdate(CallbackList::bindTick(this));
}

// The input handler reads the touch controls once the input facility exists.
void ControllerInputManager::TickUpdate() {}

} // namespace game
