#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// Presses a UI button from an event list, exactly as a tap would.
class ButtonInvoker : public engine::Component {
public:
    engine::Ref<engine::Button> Button;

    void OnClickInvokeButtton();

    static void registerType(engine::TypeRegistry& registry);
};

} // namespace game
