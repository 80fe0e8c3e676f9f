#include "engine/ui/Joystick.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

#include <cmath>

namespace engine {

void Joystick::onPointerDown(const PointerEvent& event) {
    Selectable::onPointerDown(event);
    // The stick follows one finger; another landing on it meanwhile is not taken.
    if (!isInteractable() || held_) return;
    hold(event.fingerId);
    // A press without a screen position (a script pressing the element) holds the knob centred.
    if (event.fingerId == EventSystem::ScriptFinger || !follow(event.position)) value_ = {};
    writeAxes();
}

void Joystick::update() {
    if (!followsFinger()) return;
    Input& input = engine().get<Input>();
    // The finger is followed through the input's touches; a mouse press outside
    // mobile mode plays no touch and is followed through the mouse.
    for (const Touch& t : input.touches()) {
        if (t.fingerId != finger_) continue;
        if (t.phase == TouchPhase::Canceled) {
            letGo();
            return;
        }
        follow(t.position);
        writeAxes();
        return;
    }
    if (finger_ == Input::MouseFingerId && input.mouseButton(0)) {
        follow(input.mousePosition());
        writeAxes();
        return;
    }
    // The finger is gone without an up reaching the element (focus lost, window left).
    letGo();
}

bool Joystick::follow(Vec2 screenPosition) {
    auto element = UiLayout::elementOf(gameObject(), engine().get<EventSystem>().screenSize());
    if (!element || radius <= 0 || element->scale <= 0) return false;
    Vec2 offset = (screenPosition - element->rect.center()) * (1.0f / (radius * element->scale));
    float length = offset.length();
    if (length > 1) offset = offset * (1.0f / length);
    if (RectTransform* knob = handle.get()) knob->anchoredPosition = offset * radius;
    // Screen y grows downwards; the stick's y is positive upwards.
    value_ = length < deadZone ? Vec2{} : Vec2{offset.x, -offset.y};
    return true;
}

void Joystick::letGo() {
    held_ = false;
    value_ = {};
    if (RectTransform* knob = handle.get()) knob->anchoredPosition = {};
    writeAxes();
}

void Joystick::writeAxes() {
    Input& input = engine().get<Input>();
    input.setAxis(horizontalAxis, value_.x);
    input.setAxis(verticalAxis, value_.y);
}

void Joystick::registerType(TypeRegistry& registry) {
    registry.add<Joystick, Selectable>("Joystick")
        .field("handle", &Joystick::handle)
        .field("radius", &Joystick::radius)
        .field("deadZone", &Joystick::deadZone)
        .field("horizontalAxis", &Joystick::horizontalAxis)
        .field("verticalAxis", &Joystick::verticalAxis);
}

} // namespace engine
