#pragma once

#include "engine/ui/TouchControl.h"

#include <string>

namespace engine {

class TypeRegistry;

// An on-screen button that holds a named input button while a finger (or the
// mouse) presses it, as its keys would: down on the frame it is pressed, held
// while pressed, up when let go, deactivated or made non-interactable.
class TouchButton : public TouchControl {
public:
    std::string buttonName = "Jump";

    void onPointerDown(const PointerEvent& event) override;
    void update() override;

    static void registerType(TypeRegistry& registry);

private:
    void letGo() override;
};

} // namespace engine
