#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class World;

// The run-time listeners of one event list. Each belongs to an owner (a
// component or an object) and is skipped, then dropped, once the owner is
// gone; a listener without an owner stays until it is removed. Listeners may
// be added and removed while the list runs: a new one is called from the next
// run on, a removed one is not called again, and none is freed while it runs.
class EventListeners {
public:
    using Listener = std::function<void()>;

    // Adds a listener; `owner` may be null for one that has no owner.
    int add(std::shared_ptr<LifeToken> owner, World* world, Listener listener);
    void remove(int id);
    void clear();
    bool contains(int id) const;
    // Listeners that would be called now.
    size_t size() const;
    // The world of the first listener whose owner is still there.
    World* world() const;

    // Calls the listeners present when the run began, in the order they were added.
    void run();

private:
    struct Entry {
        int id = 0;
        bool owned = false;
        bool removed = false;
        std::shared_ptr<LifeToken> owner;
        World* world = nullptr;
        Listener listener;

        bool live() const { return !removed && (!owned || owner->alive); }
    };
    // Frees removed entries and those whose owner is gone, unless a run is under way.
    void compact();

    // Held by pointer so that an entry stays put while its listener runs and
    // adds another.
    std::vector<std::unique_ptr<Entry>> entries_;
    int nextId_ = 1;
    int running_ = 0;
};

} // namespace engine
