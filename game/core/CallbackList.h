#pragma once

#include "engine/core/Component.h"

#include <memory>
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
class CallbackList {
public:
    struct Entry {
        engine::Component* target = nullptr;
        void (*call)(engine::Component*) = nullptr;
        // Keeps the target's liveness readable after it is gone.
        std::shared_ptr<engine::LifeToken> life;

        bool sameAs(const Entry& other) const { return target == other.target && call == other.call; }
    };

    // The entry (target, Fn); one thunk per operation, so entries made for the
    // same target and operation compare equal.
    template <auto Fn, class T> static Entry bind(T* target) {
        return {target, [](engine::Component* c) { (static_cast<T*>(c)->*Fn)(); }, target->lifeToken()};
    }

    void add(Entry entry);
    // Removes the last entry equal to `entry`; nothing when there is none.
    void remove(const Entry& entry);
    void clear() { entries_.reset(); }

    bool empty() const { return !entries_; }
    size_t size() const { return entries_ ? entries_->size() : 0; }
    const std::vector<Entry>* entries() const { return entries_.get(); }

    // Calls every entry in order. The first failure ends the pass and is
    // written to `log` naming `what`, the target type and its object; the
    // next pass starts again from the first entry. Entries whose target is
    // gone are skipped.
    void run(engine::Log& log, const char* what);

private:
    void removeGone();
    static void report(engine::Log& log, const char* what, const Entry& entry, const char* reason);
    // The vector a change may write to: a private copy while a pass holds the current one.
    std::vector<Entry>& writable();

    std::shared_ptr<std::vector<Entry>> entries_;
};

} // namespace game
