/*
 * Ties a finger's hold on the control to a named input button: a press on the control presses the
 * button, and letGo releases it. update covers holds that end without a pointer up.
 */
#include "engine/ui/TouchButton.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"

#include <algorithm>

namespace engine {

void TouchButton::onPointerDown(const PointerEvent& event) {
    Selectable::onPointerDown(event);
    // A second finger on a held button is ignored, so one press is matched by one release.
    if (!isInteractable() || held_) return;
    Input& input = engine().get<Input>();
    if (!input.pressButton(buttonName)) {
        log().warning("TouchButton: there is no input button \"" + buttonName + "\" for " +
                          gameObject().path(),
                      &gameObject());
        return;
    }
    hold(event.fingerId);
}

void TouchButton::update() {
    if (!followsFinger()) return;
    // A finger that went away without an up reaching the button (focus lost) lets it go.
    Input& input = engine().get<Input>();
    const auto& touches = input.touches();
    bool down = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) {
        return t.fingerId == finger_ && t.phase != TouchPhase::Canceled;
    });
    // The mouse need not be listed among the touches, so its left button also keeps the hold.
    if (!down && !(finger_ == Input::MouseFingerId && input.mouseButton(0))) letGo();
}

void TouchButton::letGo() {
    held_ = false;
    engine().get<Input>().releaseButton(buttonName);
}

void TouchButton::registerType(TypeRegistry& registry) {
    registry.add<TouchButton, Selectable>("TouchButton").field("buttonName", &TouchButton::buttonName);
}

} // namespace engine
