#pragma once

#include "engine/core/Component.h"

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
// Joining appends; leaving finds the last equal entry through an index and
// leaves a hole that passes step over, so both cost constant time on average
// however long the list is. Holes are squeezed out once they outnumber the
// entries.
class CallbackList {
public:
    struct Entry {
        engine::Component* target = nullptr;
        void (*call)(engine::Component*) = nullptr; // null marks a hole left by a leave
        // Keeps the target's liveness readable after it is gone.
        std::shared_ptr<engine::LifeToken> life;
        // The previous entry equal to this one, or none; the index keeps the last.
        uint32_t previousEqual = none;

        bool sameAs(const Entry& other) const { return target == other.target && call == other.call; }
    };
    static constexpr uint32_t none = UINT32_MAX;

    // The entry (target, Fn); one thunk per operation, so entries made for the
    // same target and operation compare equal.
    template <auto Fn, class T> static Entry bind(T* target) {
        return {target, [](engine::Component* c) { (static_cast<T*>(c)->*Fn)(); }, target->lifeToken()};
    }
    // The entries (target, TickUpdate) and (target, FixedTickUpdate). A call
    // through a member pointer to a virtual operation dispatches twice (the
    // thunk, then the virtual slot); when the target is exactly a T these call
    // T's override directly instead. Join and leave with the same binder: an
    // entry made by bind does not equal one made here.
    template <class T> static Entry bindTick(T* target) {
        if (typeid(*target) == typeid(T))
            return {target, [](engine::Component* c) { static_cast<T*>(c)->T::TickUpdate(); },
                    target->lifeToken()};
        return {target, [](engine::Component* c) { static_cast<T*>(c)->TickUpdate(); }, target->lifeToken()};
    }
    template <class T> static Entry bindFixedTick(T* target) {
        if (typeid(*target) == typeid(T))
            return {target, [](engine::Component* c) { static_cast<T*>(c)->T::FixedTickUpdate(); },
                    target->lifeToken()};
        return {target, [](engine::Component* c) { static_cast<T*>(c)->FixedTickUpdate(); },
                target->lifeToken()};
    }

    void add(Entry entry);
    // Removes the last entry equal to `entry`; nothing when there is none.
    void remove(const Entry& entry);
    void clear() { data_.reset(); }

    bool empty() const { return !data_; }
    // The number of entries (holes not counted).
    size_t size() const { return data_ ? data_->live : 0; }

    // Calls every entry in order. The first failure ends the pass and is
    // written to `log` naming `what`, the target type and its object; the
    // next pass starts again from the first entry. Entries whose target is
    // gone are skipped and dropped afterwards.
    void run(engine::Log& log, const char* what);

private:
    // Open-addressing index from an entry's (target, operation) to the
    // position of the last equal entry.
    struct Slot {
        const engine::Component* target = nullptr; // null: free
        void (*call)(engine::Component*) = nullptr;
        uint32_t last = none;
    };
    struct Data {
        std::vector<Entry> entries;
        std::vector<Slot> index; // size a power of two, at most half full
        size_t live = 0;
    };

    // The data a change may write to: a private copy while a pass holds the current one.
    Data& writable();
    static size_t home(const Data& d, const engine::Component* target, void (*call)(engine::Component*));
    static Slot* find(Data& d, const Entry& entry);
    static void eraseSlot(Data& d, Slot* slot);
    // Squeezes out holes (and entries whose target is gone) and rebuilds the index.
    static void rebuild(Data& d, bool dropGone);
    void finishChange();
    static void report(engine::Log& log, const char* what, const Entry& entry, const char* reason);

    std::shared_ptr<Data> data_;
};

} // namespace game
