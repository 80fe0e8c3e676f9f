#pragma once

#include "engine/core/Component.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

#include <string>

namespace engine {

class TypeRegistry;

// An on-screen pedal or steering button: while a finger (or the mouse) holds
// it, the input axis `axis` reads `value`, the way a held key would; letting
// go, or the button going away while held, lets the axis go back to 0.
class AxisButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
    std::string axis = "Vertical";
    float value = 1;

    bool held() const { return held_; }

    void onPointerDown(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onDisable() override;

    static void registerType(TypeRegistry& registry);

private:
    void release();
    bool held_ = false;
};

} // namespace engine
