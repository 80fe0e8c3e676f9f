#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentWatcher.h"

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

namespace engine {
class Log;
}

namespace game {

// An ordered list of parameterless operations, each bound to a target
// component. A pass runs over the list as it was when the pass began: a change
// made while a pass is under way goes to a fresh copy that the next pass sees,
// and outside a pass the list is changed in place. An empty list is held as no
// list at all, so running it costs nothing.
//
// The list watches its targets: a target destroyed while listed leaves the
// list at once, and a pass under way skips it, so a pass never calls a
// destroyed component and needs no liveness check of its own. (An entry that
// left during a pass stays watched until the pass is over.) If the list itself
// is destroyed by a call of a pass, that pass ends there.
//
// Joining appends; leaving finds the last equal entry through an index by
// target and leaves a hole that passes step over, so both cost constant time
// on average however long the list is. Holes are squeezed out once they
// outnumber the entries.
class CallbackList : public engine::ComponentWatcher {
public:
    struct Entry {
        engine::Component* target = nullptr;
        void (*call)(engine::Component*) = nullptr; // null marks a hole

        bool sameAs(const Entry& other) const { return target == other.target && call == other.call; }
    };
    static constexpr uint32_t none = UINT32_MAX;

    CallbackList() = default;
    ~CallbackList();
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    // The entry (target, Fn); one thunk per operation, so entries made for the
    // same target and operation compare equal.
    template <auto Fn, class T> static Entry bind(T* target) {
        return {target, [](engine::Component* c) { (static_cast<T*>(c)->*Fn)(); }};
    }
    // The entries (target, TickUpdate) and (target, FixedTickUpdate). A call
    // through a member pointer to a virtual operation dispatches twice (the
    // thunk, then the virtual slot); when the target is exactly a T these call
    // T's override directly instead. Join and leave with the same binder: an
    // entry made by bind does not equal one made here.
    template <class T> static Entry bindTick(T* target) {
        if (typeid(*target) == typeid(T))
            return {target, [](engine::Component* c) { static_cast<T*>(c)->T::TickUpdate(); }};
        return {target, [](engine::Component* c) { static_cast<T*>(c)->TickUpdate(); }};
    }
    template <class T> static Entry bindFixedTick(T* target) {
        if (typeid(*target) == typeid(T))
            return {target, [](engine::Component* c) { static_cast<T*>(c)->T::FixedTickUpdate(); }};
        return {target, [](engine::Component* c) { static_cast<T*>(c)->FixedTickUpdate(); }};
    }

    void add(Entry entry);
    // Removes the last entry equal to `entry`; nothing when there is none.
    void remove(const Entry& entry);
    void clear();

    bool empty() const { return !data_; }
    // The number of entries (holes not counted).
    size_t size() const { return data_ ? data_->live : 0; }

    // Calls every entry in order. The first failure ends the pass and is
    // written to `log` naming `what`, the target type and its object; the
    // next pass starts again from the first entry.
    void run(engine::Log& log, const char* what);

    void componentDestroyed(engine::Component& component) override;

private:
    // Index from a target to the position of its last entry; each entry links
    // to the previous entry of the same target.
    struct Slot {
        const engine::Component* target = nullptr; // null: free
        uint32_t last = none;
    };
    struct Data {
        std::vector<Entry> entries;
        std::vector<uint32_t> previous; // per entry: the previous entry of its target, or none
        std::vector<Slot> index;        // size a power of two, at most half full
        size_t live = 0;
    };
    // A pass under way, on the stack of run(); passes may nest.
    struct Pass {
        std::shared_ptr<Data> data;
        Pass* outer = nullptr;
        bool ended = false; // the list went away under it
    };

    // The data a change may write to: a private copy while a pass holds the current one.
    Data& writable();
    static size_t home(const Data& d, const engine::Component* target);
    static Slot* find(Data& d, const engine::Component* target);
    static void eraseSlot(Data& d, Slot* slot);
    // Squeezes out holes and rebuilds the index.
    static void rebuild(Data& d);
    // Makes every entry of the slot's target a hole and frees the slot.
    static void dropTarget(Data& d, Slot* slot);
    void finishChange();
    // Ends a watch now, or when the passes under way are over.
    void unwatchLater(engine::Component* target);
    static void report(engine::Log& log, const char* what, const Entry& entry, const char* reason);

    std::shared_ptr<Data> data_;
    Pass* pass_ = nullptr;
    std::vector<engine::Component*> unwatchAfterPass_;
};

} // namespace game
