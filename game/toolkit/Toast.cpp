/*
 * Show puts up the message and starts a timer routine that hides the object again.
 */
#include "game/toolkit/Toast.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void Toast::registerType(engine::TypeRegistry& registry) {
    registry.add<Toast>("Toast")
        .field("Label", &Toast::Label)
        .field("Seconds", &Toast::Seconds)
        .op<std::string>("Show", &Toast::Show);
}

void Toast::Show(std::string message) {
    Label->text = std::move(message);
    gameObject().setActive(true);
    // Without this the older timer would hide the newer message: with Seconds at 3, one shown at 2
    // s would vanish at 3 s, not 5 s.
    stopRoutine(hiding_);
    hiding_ = startRoutine(HideLater(Seconds));
}

engine::Routine Toast::HideLater(float seconds) {
    co_await engine::RealSeconds(seconds);
    gameObject().setActive(false);
}

} // namespace game
