#include "game/props/Trail.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene3d/MeshRenderer.h"

namespace game {

void Trail::registerType(engine::TypeRegistry& registry) {
    registry.add<Trail>("Trail")
        .field("Pair", &Trail::Pair)
        .field("MainColor", &Trail::MainColor)
        .field("Alpha", &Trail::Alpha)
        .field("Speed", &Trail::Speed)
        .field("NextRound", &Trail::NextRound);
}

void Trail::start() {
    Pair.clear();
    for (auto* light : gameObject().getComponentsInChildren<engine::MeshRenderer>())
        Pair.emplace_back(light);
    if (NextRound <= 0) {
        // A wave that launched its successor at index 0 would start a new wave
        // at once, which would do the same, without end.
        log().warning("Trail: NextRound must be at least 1; using 8", &gameObject());
        NextRound = 8;
    }
    startRoutine(wave(false, Speed));
}

engine::Routine Trail::wave(bool filling, float delay) {
    const engine::Color colour = filling ? MainColor : Alpha;
    for (size_t i = 0; i < Pair.size(); ++i) {
        // The opposite wave colours its first light before this one goes on.
        if (i == static_cast<size_t>(NextRound)) startRoutine(wave(!filling, Speed));
        if (auto* light = Pair[i].get()) light->color = colour;
        co_await engine::Seconds(delay);
    }
}

} // namespace game
