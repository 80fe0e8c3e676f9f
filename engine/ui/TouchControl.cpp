/*
 * Remembers which finger holds a control and ends the hold through letGo when that finger lifts,
 * or when the control is disabled or stops being interactable.
 */
#include "engine/ui/TouchControl.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void TouchControl::onPointerUp(const PointerEvent& event) {
    Selectable::onPointerUp(event);
    // Another finger lifting here leaves the hold alone.
    if (held_ && event.fingerId == finger_) letGo();
}

void TouchControl::onDisable() {
    Selectable::onDisable();
    if (held_) letGo();
}

void TouchControl::hold(std::int64_t fingerId) {
    held_ = true;
    finger_ = fingerId;
    engine().get<Input>().claimTouch(finger_);
}

bool TouchControl::followsFinger() {
    if (!held_) return false;
    if (!isInteractable()) {
        letGo();
        return false;
    }
    return finger_ != EventSystem::ScriptFinger;
}

} // namespace engine
