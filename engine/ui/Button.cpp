/*
 * Routes pointer clicks and scripted clicks through click(), so both obey the same interactable
 * check.
 */
#include "engine/ui/Button.h"

#include "engine/reflect/TypeRegistry.h"

namespace engine {

void Button::click() {
    if (isInteractable()) onClick.invoke();
}

void Button::onPointerClick(const PointerEvent&) {
    click();
}

void Button::registerType(TypeRegistry& registry) {
    registry.add<Button, Selectable>("Button").field("onClick", &Button::onClick).op("click", &Button::click);
}

} // namespace engine
