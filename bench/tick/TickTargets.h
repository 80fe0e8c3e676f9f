#pragma once

namespace engine {
class GameObject;
}
namespace game {
class IUpdateOptimizer;
}

namespace bench {

// Ticking components whose class lives in another translation unit, so the
// benchmark's loops see only the tick interface: a call through it is a real
// virtual call that the compiler can neither inline nor guess the target of.
game::IUpdateOptimizer* addTicker(engine::GameObject& object);
long ticksOf(const game::IUpdateOptimizer& ticker);

} // namespace bench
