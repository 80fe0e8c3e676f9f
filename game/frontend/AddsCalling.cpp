#include "game/frontend/AddsCalling.h"

#include "engine/core/Engine.h"

#include <stdexcept>

namespace game {
namespace {

struct ForeignAdFailure {};

[[noreturn]] void fail(const AddsCalling::FailureInjection& f, const char* what) {
    if (f.foreignFailure) throw ForeignAdFailure{};
    throw std::runtime_error(what);
}

} // namespace

void AddsCalling::Show_Ads() {
    engine::Engine& engine = engine::Engine::current();
    if (auto* f = engine.find<FailureInjection>(); f && f->failInterstitial)
        fail(*f, "interstitial request failed");
    engine.log().info("Interstitial requested");
}

void AddsCalling::Show_Rewarded_Ads() {
    engine::Engine& engine = engine::Engine::current();
    if (auto* f = engine.find<FailureInjection>(); f && f->failRewarded)
        fail(*f, "rewarded video request failed");
    engine.log().info("Rewarded video requested");
}

} // namespace game
