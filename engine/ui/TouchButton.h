#pragma once

#include "engine/ui/Selectable.h"

#include <cstdint>
#include <string>

namespace engine {

class TypeRegistry;

// An on-screen button that holds a named input button while a finger (or the
// mouse) presses it, as its keys would: down on the frame it is pressed, held
// while pressed, up when let go, deactivated or made non-interactable.
class TouchButton : public Selectable {
public:
    std::string buttonName = "Jump";

    bool held() const { return held_; }

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void update() override;
    void onDisable() override;

    static void registerType(TypeRegistry& registry);

private:
    void letGo();

    bool held_ = false;
    std::int64_t finger_ = 0;
};

} // namespace engine
