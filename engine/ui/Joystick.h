#pragma once

#include "engine/core/Object.h"
#include "engine/math/Vec2.h"
#include "engine/ui/TouchControl.h"

#include <string>

namespace engine {

class RectTransform;
class TypeRegistry;

// An on-screen stick: the finger (or the mouse) that presses the element drags
// the knob within `radius` of the element's centre, and the knob's offset, as a
// fraction of the radius, drives two input axes (right and up positive). The
// axes are written only while the stick is held and set back to 0 when it is
// let go, so keys and scripts feed the same axes at other times.
class Joystick : public TouchControl {
public:
    // The knob moved with the finger; its anchored position is the offset.
    Ref<RectTransform> handle;
    // How far the knob travels from the centre, in reference units.
    float radius = 100;
    // Offsets below this fraction of the radius count as 0.
    float deadZone = 0.1f;
    std::string horizontalAxis = "Horizontal";
    std::string verticalAxis = "Vertical";

    // The current value, each component -1..1, y positive upwards.
    Vec2 value() const { return value_; }

    void onPointerDown(const PointerEvent& event) override;
    void update() override;

    static void registerType(TypeRegistry& registry);

private:
    // Moves the knob toward a screen position; false when the element is not laid out.
    bool follow(Vec2 screenPosition);
    void letGo() override;
    void writeAxes();

    Vec2 value_;
};

} // namespace engine
