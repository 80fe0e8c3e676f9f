/*
 * Looks up the parts of a shared button and switches it on or off together with its frame.
 */
#include "game/toolkit/ButtonBinding.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/toolkit/_UIPresser.h"

namespace game {

engine::Image* ButtonBinding::image(const engine::Button& button) {
    return button.getComponent<engine::Image>();
}

_UIPresser* ButtonBinding::presser(const engine::Button& button) {
    return button.getComponent<_UIPresser>();
}

void ButtonBinding::show(engine::Button& button, bool visible) {
    engine::GameObject& object = button.gameObject();
    object.setActive(visible);
    // A button object without a parent has no frame, so only the object itself is switched.
    if (engine::GameObject* frame = object.parent()) frame->setActive(visible);
}

} // namespace game
