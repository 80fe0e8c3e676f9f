/*
 * Tracks whether a UI control is pressed and derives its tint from that and from whether it is
 * interactable. Pointer events set the pressed flag, and the painter reads currentTint for the
 * image that graphic returns.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace engine {

bool Selectable::isInteractable() const {
    return interactable && isActiveAndEnabled() && CanvasGroup::effectOn(gameObject()).interactable;
}

Image* Selectable::graphic() const {
    if (Image* image = targetGraphic.get()) return image;
    return getComponent<Image>();
}

Color Selectable::currentTint() const {
    // Checked before the press, so a control switched off while held shows its disabled colour at
    // once.
    if (!isInteractable()) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

void Selectable::onPointerDown(const PointerEvent&) {
    // A press that starts on a non-interactable control stays unpressed, even if the control
    // becomes interactable before the release.
    pressed_ = isInteractable();
}

void Selectable::onPointerUp(const PointerEvent&) {
    pressed_ = false;
}

void Selectable::registerType(TypeRegistry& registry) {
    registry.add<Selectable>("Selectable")
        .field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("normalColor", &Selectable::normalColor)
        .field("pressedColor", &Selectable::pressedColor)
        .field("disabledColor", &Selectable::disabledColor);
}

} // namespace engine
