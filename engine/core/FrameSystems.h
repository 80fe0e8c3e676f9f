#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log;

// Where in World::step a system runs.
enum class FramePhase {
    // Once per physics step, after the components' fixedUpdate.
    FixedStep,
    // Once per frame after update and the routines, before lateUpdate.
    AfterUpdate,
    // Once per frame, last: after destruction and the update lists are settled.
    FrameEnd,
};

// The systems World::step calls besides the components' callbacks, in one fixed,
// named order. The order is declared once (declareEngineFrameOrder, plus any slot
// a module's set-up declares); a facility binds its function to its slot when it
// is made, so what runs when does not depend on which facility was used first.
// A system that throws is logged with its name and the frame goes on.
class FrameSystems {
public:
    // A function bound to a slot; unbinds when destroyed (also after the world is gone).
    class Binding {
    public:
        Binding() = default;
        Binding(Binding&& other) noexcept;
        Binding& operator=(Binding&& other) noexcept;
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;
        ~Binding();
        void reset();

    private:
        friend class FrameSystems;
        struct State;
        Binding(std::weak_ptr<State> state, size_t slot, int id)
            : state_(std::move(state)), slot_(slot), id_(id) {}
        std::weak_ptr<State> state_;
        size_t slot_ = 0;
        int id_ = 0;
    };

    explicit FrameSystems(Log& log);
    ~FrameSystems();

    // Adds a slot at the end of its phase's order; a name already declared is kept
    // where it is.
    void declare(std::string name, FramePhase phase);
    // Binds `run` (called with the phase's delta time) to the slot `name`. Throws
    // std::logic_error when no slot has that name.
    [[nodiscard]] Binding bind(std::string_view name, std::function<void(float)> run);

    // Runs every function bound in `phase`, in slot order.
    void run(FramePhase phase, float deltaTime);

    // The slots of a phase in the order they run (for the reader and the tests).
    std::vector<std::string> order(FramePhase phase) const;

private:
    std::shared_ptr<Binding::State> state_;
};

// The engine's own slots in their order: physics, animation, then the frame-end
// work of the network client, the screen GUI, the device, the ad networks and the
// ad stage.
void declareEngineFrameOrder(FrameSystems& systems);

} // namespace engine
