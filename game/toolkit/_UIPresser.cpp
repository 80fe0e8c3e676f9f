/*
 * Each press or release starts another Fill coroutine, and the coroutines share nothing but
 * `pressed` and the image's fill amount. A coroutine climbs while `pressed` holds, then drains
 * until the image is empty or a new press leaves the image to the climbing routines.
 */
#include "game/toolkit/_UIPresser.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void _UIPresser::awake() {
    filler = getComponent<engine::Image>();
}

void _UIPresser::onDisable() {
    // A hidden button gets no pointer up; it must not come back believing it is held.
    pressed = false;
}

void _UIPresser::onPointerDown(const engine::PointerEvent&) {
    pressed = true;
    startRoutine(Fill());
}

void _UIPresser::onPointerUp(const engine::PointerEvent&) {
    pressed = false;
    startRoutine(Fill());
}

engine::Routine _UIPresser::Fill() {
    for (;;) {
        // Looked up again after every wait, since the image may be gone by then.
        engine::Image* image = filler.get();
        if (!image) co_return;
        image->setFillAmount(image->fillAmount() + Step);
        // From empty, about 50 steps of 0.02 fill the image, which is some 3.5 s of holding.
        if (image->fillAmount() >= 1 && isFiller) {
            OnCompleteEvent.invoke();
            gameObject().setActive(false);
            if (engine::GameObject* frame = gameObject().parent()) frame->setActive(false);
            // Listeners run by invoke may have destroyed the image.
            if (engine::Image* still = filler.get()) still->setFillAmount(0);
        }
        if (!pressed) break;
        co_await engine::Seconds(StepSeconds);
    }
    for (;;) {
        if (pressed) co_return;
        engine::Image* image = filler.get();
        if (!image) co_return;
        image->setFillAmount(image->fillAmount() - Step);
        if (image->fillAmount() <= 0) co_return;
        co_await engine::Seconds(StepSeconds);
    }
}

void _UIPresser::registerType(engine::TypeRegistry& registry) {
    registry.add<_UIPresser>("_UIPresser")
        .field("isFiller", &_UIPresser::isFiller)
        .field("OnCompleteEvent", &_UIPresser::OnCompleteEvent);
}

} // namespace game
