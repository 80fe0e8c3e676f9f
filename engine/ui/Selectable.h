#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {

class Image;
class TypeRegistry;

// Base of the UI controls: the interactable switch and the colour tint of the
// control's image for its normal, pressed and disabled states.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    bool interactable = true;
    // The image tinted by the state; unset means the image on this object.
    Ref<Image> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable, enabled, active in the hierarchy and allowed by every canvas group above.
    bool isInteractable() const;
    bool isPressed() const { return pressed_; }
    Image* graphic() const;
    // The tint for the current state, multiplied into the graphic's colour when drawn.
    Color currentTint() const;

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onDisable() override { pressed_ = false; }

    static void registerType(TypeRegistry& registry);

private:
    bool pressed_ = false;
};

} // namespace engine
