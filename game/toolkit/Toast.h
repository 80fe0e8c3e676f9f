#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RoutineHandle.h"
#include "engine/ui/Text.h"

#include <string>

namespace engine {
class TypeRegistry;
}

namespace game {

// A short message on screen: Show switches the toast's object on with the
// message in its label and switches it off again after `Seconds` of real
// time (so it also goes away while the game is paused). A newer message
// replaces the one on screen and starts the time again.
class Toast : public engine::Component {
public:
    engine::Ref<engine::Text> Label;
    float Seconds = 3;

    void Show(std::string message);

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Routine HideLater(float seconds);
    engine::RoutineHandle hiding_;
};

} // namespace game
