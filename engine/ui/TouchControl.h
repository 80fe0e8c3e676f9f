#pragma once

#include "engine/ui/Selectable.h"

#include <cstdint>

namespace engine {

// An on-screen control that one finger (or the mouse) holds from the press
// until it lifts or goes away, or until the control is deactivated or made
// non-interactable. Joystick and TouchButton are its kinds; each says what a
// press drives and lets go of it in letGo.
class TouchControl : public Selectable {
public:
    bool held() const { return held_; }

    void onPointerUp(const PointerEvent& event) override;
    void onDisable() override;

protected:
    // Holds the control with `fingerId`; that finger no longer turns the mouse axes.
    void hold(std::int64_t fingerId);
    // For update: true while the control is held by a real finger to follow. A
    // control made non-interactable is let go; a script's press is not followed.
    bool followsFinger();
    // Ends the hold; held() is false afterwards.
    virtual void letGo() = 0;

    bool held_ = false;
    std::int64_t finger_ = 0;
};

} // namespace engine
