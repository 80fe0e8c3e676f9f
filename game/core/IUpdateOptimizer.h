#pragma once

namespace game {

// The per-frame tick contract: a component joins the game manager's per-frame
// list with AddUpdate, leaves it with RemoveUpdate and does its per-frame work
// in TickUpdate instead of the engine's own per-frame callback.
class IUpdateOptimizer {
public:
    virtual ~IUpdateOptimizer() = default;
    virtual void AddUpdate() = 0;
    virtual void RemoveUpdate() = 0;
    virtual void TickUpdate() = 0;
};

} // namespace game
