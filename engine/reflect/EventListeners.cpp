/*
 * Keeps listeners in the order they were added and marks them as removed before freeing them.
 * Entries are freed only by compact, which does nothing while a run is open, so indexes and the
 * running listener stay valid.
 */
#include "engine/reflect/EventListeners.h"

#include <algorithm>

namespace engine {

int EventListeners::add(std::shared_ptr<LifeToken> owner, World* world, Listener listener) {
    compact();
    auto e = std::make_unique<Entry>();
    // Ids are not reused, so an old connection cannot reach a newer listener.
    e->id = nextId_++;
    e->owned = owner != nullptr;
    e->owner = std::move(owner);
    e->world = world;
    e->listener = std::move(listener);
    int id = e->id;
    entries_.push_back(std::move(e));
    return id;
}

void EventListeners::remove(int id) {
    for (auto& e : entries_)
        if (e->id == id) e->removed = true;
    compact();
}

void EventListeners::clear() {
    for (auto& e : entries_)
        e->removed = true;
    compact();
}

bool EventListeners::contains(int id) const {
    return std::any_of(entries_.begin(), entries_.end(), [id](auto& e) { return e->id == id && e->live(); });
}

size_t EventListeners::size() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return e->live(); }));
}

World* EventListeners::world() const {
    for (auto& e : entries_)
        if (e->live() && e->world) return e->world;
    return nullptr;
}

void EventListeners::run() {
    struct Running {
        EventListeners& self;
        explicit Running(EventListeners& s) : self(s) { ++self.running_; }
        ~Running() {
            --self.running_;
            // With nested runs only the outermost brings the count to 0, so entries are freed
            // there.
            self.compact();
        }
    } running(*this);
    // Fixed at the start: with three entries, a fourth added during the run waits for the next
    // one.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.live()) e.listener();
    }
}

void EventListeners::compact() {
    if (running_ > 0) return;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->live(); }),
                   entries_.end());
}

} // namespace engine
