/*
 * Runs named slots of functions phase by phase, in the order the slots were declared. A slot must
 * be declared before anything binds to it, and each binding removes its function when it is reset
 * or destroyed. The slot table is shared state that bindings refer to only weakly. Functions may
 * bind, unbind or start another run while a run is under way, so removal only empties an entry and
 * the lists are tidied once no run is active.
 */
#include "engine/core/FrameSystems.h"

#include "engine/core/Log.h"

#include <stdexcept>

namespace engine {

struct FrameSystems::Binding::State {
    struct Entry {
        int id;
        // Shared so a call under way keeps its function even when it unbinds itself.
        std::shared_ptr<const std::function<void(float)>> run;
    };
    struct Slot {
        std::string name;
        FramePhase phase;
        std::vector<Entry> entries;
        // Set when an entry was emptied, so compact can pass over untouched slots.
        bool removed = false;
    };
    explicit State(Log& l) : log(l) {}
    Log& log;
    std::vector<Slot> slots;
    int nextId = 1;
    // Depth of nested runs, a count because a system may itself call run.
    int running = 0;

    // The entry keeps its place during a run. With A, B and C bound and B unbinding itself at
    // index 1, erasing at once would move C to index 1 and the loop would go on at 2, missing it.
    void unbind(size_t slot, int id) {
        for (Entry& e : slots[slot].entries)
            if (e.id == id) e.run.reset();
        slots[slot].removed = true;
        if (running == 0) compact();
    }
    void compact() {
        for (Slot& s : slots) {
            if (!s.removed) continue;
            std::erase_if(s.entries, [](const Entry& e) { return !e.run; });
            s.removed = false;
        }
    }
};

FrameSystems::Binding::Binding(Binding&& other) noexcept
    : state_(std::move(other.state_)), slot_(other.slot_), id_(other.id_) {
    // The source is left without a state, so only the new owner unbinds the entry.
    other.state_.reset();
}

FrameSystems::Binding& FrameSystems::Binding::operator=(Binding&& other) noexcept {
    if (this != &other) {
        // The old function is released before its slot and id are overwritten. In an assignment
        // from bind, the new function is already in the list by then, so it comes after the others
        // in its slot.
        reset();
        state_ = std::move(other.state_);
        slot_ = other.slot_;
        id_ = other.id_;
        other.state_.reset();
    }
    return *this;
}

FrameSystems::Binding::~Binding() {
    reset();
}

void FrameSystems::Binding::reset() {
    // The lock fails once the FrameSystems is gone, or after an earlier reset, and nothing is left
    // to unbind.
    if (auto state = state_.lock()) state->unbind(slot_, id_);
    state_.reset();
}

FrameSystems::FrameSystems(Log& log) : state_(std::make_shared<Binding::State>(log)) {}

FrameSystems::~FrameSystems() = default;

// A repeated name is ignored even when its phase differs; the first declaration decides.
void FrameSystems::declare(std::string name, FramePhase phase) {
    for (const auto& s : state_->slots)
        if (s.name == name) return;
    state_->slots.push_back({std::move(name), phase, {}});
}

FrameSystems::Binding FrameSystems::bind(std::string_view name, std::function<void(float)> run) {
    for (size_t i = 0; i < state_->slots.size(); ++i) {
        auto& slot = state_->slots[i];
        if (slot.name != name) continue;
        int id = state_->nextId++;
        // A slot can hold several functions, called in the order they were bound. One bound during
        // a run to the slot being run, or to a later one of that phase, is still called in that
        // run.
        slot.entries.push_back({id, std::make_shared<const std::function<void(float)>>(std::move(run))});
        return Binding(state_, i, id);
    }
    throw std::logic_error("no frame system is named \"" + std::string(name) + "\"");
}

void FrameSystems::run(FramePhase phase, float deltaTime) {
    Binding::State& state = *state_;
    ++state.running;
    // Slots are only ever added, so indices stay valid while systems bind and unbind.
    for (size_t i = 0; i < state.slots.size(); ++i) {
        if (state.slots[i].phase != phase) continue;
        for (size_t j = 0; j < state.slots[i].entries.size(); ++j) {
            // Copied out of the entry because a call that binds to the same slot can reallocate
            // the list.
            std::shared_ptr<const std::function<void(float)>> fn = state.slots[i].entries[j].run;
            if (!fn) continue;
            try {
                (*fn)(deltaTime);
            } catch (const std::exception& e) {
                state.log.error("the frame system \"" + state.slots[i].name + "\" failed: " + e.what());
            } catch (...) {
                state.log.error("the frame system \"" + state.slots[i].name + "\" failed");
            }
        }
    }
    // Only the outermost run tidies up; an inner one would shift the entries the outer loop is
    // indexing.
    if (--state.running == 0) state.compact();
}

std::vector<std::string> FrameSystems::order(FramePhase phase) const {
    std::vector<std::string> names;
    for (const auto& s : state_->slots)
        if (s.phase == phase) names.push_back(s.name);
    return names;
}

// Must run before the first bind to these names. A frame-end slot declared afterwards runs after
// "ad-stage".
void declareEngineFrameOrder(FrameSystems& systems) {
    systems.declare("physics", FramePhase::FixedStep);
    systems.declare("animation", FramePhase::AfterUpdate);
    systems.declare("http", FramePhase::FrameEnd);
    systems.declare("screen-gui", FramePhase::FrameEnd);
    systems.declare("device", FramePhase::FrameEnd);
    systems.declare("ad-networks", FramePhase::FrameEnd);
    systems.declare("ad-stage", FramePhase::FrameEnd);
}

} // namespace engine
