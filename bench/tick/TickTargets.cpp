#include "bench/tick/TickTargets.h"

#include "engine/core/GameObject.h"
#include "game/core/GameManager.h"
#include "game/core/IUpdateOptimizer.h"

namespace bench {

namespace {

// A component on the per-frame list with a tick that does a little work.
struct BenchTicker : engine::Component, game::IUpdateOptimizer {
    long ticks = 0;
    void onEnable() override { AddUpdate(); }
    void onDisable() override { RemoveUpdate(); }
    void AddUpdate() override { game::GameManager::JoinUpdate(game::CallbackList::bindTick(this)); }
    void RemoveUpdate() override { game::GameManager::LeaveUpdate(game::CallbackList::bindTick(this)); }
    void TickUpdate() override { ++ticks; }
};

} // namespace

game::IUpdateOptimizer* addTicker(engine::GameObject& object) {
    return object.addComponent<BenchTicker>();
}

long ticksOf(const game::IUpdateOptimizer& ticker) {
    return static_cast<const BenchTicker&>(ticker).ticks;
}

} // namespace bench
