#include "game/frontend/AddsCalling.h"

#include "engine/core/Engine.h"

#include <stdexcept>

namespace game {

void AddsCalling::Show_Ads() {
    engine::Engine& engine = engine::Engine::current();
    if (auto* f = engine.find<FailureInjection>(); f && f->failInterstitial)
        throw std::runtime_error("interstitial request failed");
    engine.log().info("Interstitial requested");
}

void AddsCalling::Show_Rewarded_Ads() {
    engine::Engine& engine = engine::Engine::current();
    if (auto* f = engine.find<FailureInjection>(); f && f->failRewarded)
        throw std::runtime_error("rewarded video request failed");
    engine.log().info("Rewarded video requested");
}

} // namespace game
