/*
 * Counts down in one-second steps inside a routine that writes the text and fires the end event.
 * StartTime passes Time by value, so changing the field later leaves a running countdown alone.
 */
#include "game/activities/timer.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/levels/UIManager.h"

namespace game {

void timer::StartTime() {
    startRoutine(Countdown(Time));
}

engine::Routine timer::Countdown(float remaining) {
    // A negative start ends here with neither text nor event.
    if (remaining < 0) co_return;
    for (;;) {
        if (timerText) timerText->setText(UIManager::TimerText(remaining));
        remaining -= 1;
        co_await engine::Seconds(1);
        // Zero gets its own second on display: a Time of 3 shows 3, 2, 1, 0 and fires after four
        // waits.
        if (remaining < 0) {
            OnTimerEnd.invoke();
            co_return;
        }
    }
}

void timer::registerType(engine::TypeRegistry& registry) {
    registry.add<timer>("timer")
        .field("timerText", &timer::timerText)
        .field("Time", &timer::Time)
        .field("OnTimerEnd", &timer::OnTimerEnd)
        .op("StartTime", &timer::StartTime);
}

} // namespace game
