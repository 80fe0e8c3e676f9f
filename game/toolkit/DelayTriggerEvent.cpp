/*
 * Runs a countdown as a routine and then fires Events. With a label assigned it counts frame by
 * frame and rewrites the text; without one it waits once for the whole time.
 */
#include "game/toolkit/DelayTriggerEvent.h"

#include "engine/core/World.h"
#include "engine/math/Mathf.h"
#include "engine/reflect/TypeRegistry.h"

#include <cmath>
#include <string>

namespace game {

// Each call starts a countdown of its own and leaves earlier ones running.
void DelayTriggerEvent::TriggerEvent(float time) {
    startRoutine(Delay(time));
}

engine::Routine DelayTriggerEvent::Delay(float time) {
    if (TimerText.assigned()) {
        float remaining = time;
        while (!engine::mathf::approximately(remaining, 0.0f)) {
            TimerText->gameObject().setActive(true);
            // With 2.6 seconds left the label reads 3, with 2.4 it reads 2, and below 0.5 it reads
            // 0.
            remaining = engine::mathf::moveTowards(remaining, 0.0f, world().time().deltaTime);
            // Whole seconds, halves rounded away from zero.
            TimerText->setText(std::to_string(std::lround(remaining)));
            co_await engine::NextFrame();
        }
    } else {
        co_await engine::Seconds(time);
    }
    if (TimerText.assigned()) TimerText->gameObject().setActive(false);
    Events.invoke();
}

void DelayTriggerEvent::registerType(engine::TypeRegistry& registry) {
    registry.add<DelayTriggerEvent>("DelayTriggerEvent")
        .field("Events", &DelayTriggerEvent::Events)
        .field("TimerText", &DelayTriggerEvent::TimerText)
        .op<float>("TriggerEvent", &DelayTriggerEvent::TriggerEvent);
}

} // namespace game
