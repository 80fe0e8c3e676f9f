/*
 * Asks the input each frame whether either back key was released and then switches its own object
 * off; showing it again is left to other code.
 */
#include "game/frontend/GoAwayAtEscapeKey.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void GoAwayAtEscapeKey::registerType(engine::TypeRegistry& r) {
    r.add<GoAwayAtEscapeKey>("GoAwayAtEscapeKey");
}

void GoAwayAtEscapeKey::update() {
    engine::Input& input = engine().get<engine::Input>();
    if (input.keyUp("escape") || input.keyUp("ac back")) gameObject().setActive(false);
}

} // namespace game
