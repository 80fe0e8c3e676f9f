#include "bench/tick/TickTargets.h"

#include "engine/core/GameObject.h"
#include "game/core/TickedWhileEnabled.h"

namespace bench {

namespace {

// A component on the per-frame list with a tick that does a little work,
// joined as the game's own ticked components are.
struct BenchTicker : game::TickedWhileEnabled<BenchTicker> {
    long ticks = 0;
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
