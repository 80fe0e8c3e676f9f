#pragma once

#include "engine/core/Component.h"
#include "engine/reflect/EventList.h"
#include "engine/ui/Text.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// A countdown shown as minutes and seconds, once a second; OnTimerEnd fires a
// second after the last text. Every StartTime() runs a countdown of its own.
class timer : public engine::Component {
public:
    engine::Ref<engine::Text> timerText;
    float Time = 0;
    engine::EventList OnTimerEnd;

    void StartTime();

    static void registerType(engine::TypeRegistry& registry);

private:
    engine::Routine Countdown(float remaining);
};

} // namespace game
