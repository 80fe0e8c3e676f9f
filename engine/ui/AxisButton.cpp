/*
 * Turns pointer presses into an input axis value. A press sets the axis, and a lifted pointer or a
 * disabled button resets it through release(). held_ links the two: it is set once the axis has
 * accepted the value, so a button that did not set the axis does not zero it.
 */
#include "engine/ui/AxisButton.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void AxisButton::registerType(TypeRegistry& registry) {
    registry.add<AxisButton>("AxisButton")
        .field("axis", &AxisButton::axis)
        .field("value", &AxisButton::value);
}

void AxisButton::onPointerDown(const PointerEvent&) {
    auto* input = engine().find<Input>();
    if (!input) return;
    if (!input->setAxis(axis, value)) {
        log().warning("AxisButton on " + gameObject().path() + ": no input axis \"" + axis + "\"",
                      &gameObject());
        return;
    }
    held_ = true;
}

void AxisButton::onPointerUp(const PointerEvent&) {
    release();
}

void AxisButton::onDisable() {
    // A pedal hidden under the finger (the player got out) must not keep driving.
    release();
}

void AxisButton::release() {
    // Lets pointer-up and disable both arrive for one press; the second does nothing.
    if (!held_) return;
    held_ = false;
    if (auto* input = engine().find<Input>()) input->setAxis(axis, 0);
}

} // namespace engine
