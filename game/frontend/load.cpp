/*
 * Runs a timed routine that switches the component's object off without destroying it.
 */
#include "game/frontend/load.h"

#include "engine/core/GameObject.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

void load::registerType(engine::TypeRegistry& r) {
    r.add<load>("load");
}

void load::start() {
    startRoutine(CloseLater());
}

engine::Routine load::CloseLater() {
    // Suspends this routine only; start has already returned.
    co_await engine::Seconds(4);
    gameObject().setActive(false);
}

} // namespace game
