/*
 * Flips Target's own active flag in the frame Key is released, so holding the key down changes
 * nothing; an empty Key or unset Target turns the component off.
 */
#include "game/frontend/DeveloperKey.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void DeveloperKey::registerType(engine::TypeRegistry& r) {
    r.add<DeveloperKey>("DeveloperKey")
        .field("Key", &DeveloperKey::Key)
        .field("Target", &DeveloperKey::Target);
}

void DeveloperKey::update() {
    if (Key.empty() || !Target) return;
    if (engine().get<engine::Input>().keyUp(Key)) Target->setActive(!Target->activeSelf());
}

} // namespace game
