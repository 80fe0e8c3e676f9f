/*
 * Runs the calls wired in data and then the listeners added at run time. The data calls sit in a
 * vector shared by copies of a list and by runs in progress, and writable() gives a list its own
 * vector before a change. invoke() first takes hold of both sets, then finds the world, which
 * supplies the log and the nesting counter.
 */
#include "engine/reflect/EventList.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/reflect/EventListeners.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

namespace {
// Event lists calling each other deeper than this are taken to be wired in a loop.
constexpr int MaxEventDepth = 64;

// Lowers the count again on every way out of invoke(), an exception included.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
};
} // namespace

// persistent_ is set from the start because the other methods dereference it without a check.
EventList::EventList() : persistent_(std::make_shared<std::vector<PersistentCall>>()) {}
EventList::~EventList() = default;

EventList::EventList(const EventList& other) : persistent_(other.persistent_), world_(other.world_) {}

// Listeners already added to this list stay on it; only the data calls are replaced.
EventList& EventList::operator=(const EventList& other) {
    if (this != &other) {
        persistent_ = other.persistent_;
        world_ = other.world_;
    }
    return *this;
}

// A run in progress counts as a sharer, so its vector is not changed under it. Use the returned
// reference at once: after the list is copied, writing through an old one would change the copy
// too.
std::vector<PersistentCall>& EventList::writable() {
    if (persistent_.use_count() > 1)
        persistent_ = std::make_shared<std::vector<PersistentCall>>(*persistent_);
    return *persistent_;
}

void EventList::addPersistent(PersistentCall call) {
    // Read the target before the call is moved away on the next line.
    if (GameObject* target = call.target.get()) world_ = &target->world();
    writable().push_back(std::move(call));
}

EventConnection EventList::connect(std::shared_ptr<LifeToken> owner, World* world, Listener listener) {
    if (!listeners_) listeners_ = std::make_shared<EventListeners>();
    // A listener without an owner brings no world and must not erase the one already known.
    if (world) world_ = world;
    int id = listeners_->add(std::move(owner), world, std::move(listener));
    return EventConnection(listeners_, id);
}

EventConnection EventList::addListener(const Component& owner, Listener listener) {
    return connect(owner.lifeToken(), &owner.world(), std::move(listener));
}

EventConnection EventList::addListener(const GameObject& owner, Listener listener) {
    return connect(owner.lifeToken(), &owner.world(), std::move(listener));
}

EventConnection EventList::addListener(Listener listener) {
    return connect(nullptr, nullptr, std::move(listener));
}

void EventList::removeAllListeners() {
    if (listeners_) listeners_->clear();
}

size_t EventList::listenerCount() const {
    return listeners_ ? listeners_->size() : 0;
}

// Prefers a living target, then a living owner, and falls back on the world remembered from
// earlier.
World* EventList::findWorld() const {
    for (const PersistentCall& call : *persistent_)
        if (GameObject* target = call.target.get()) return world_ = &target->world();
    if (listeners_)
        if (World* w = listeners_->world()) return world_ = w;
    return world_;
}

void EventList::invoke() const {
    if (persistent_->empty() && !listeners_) return;
    // A call may change this list or destroy the component that holds it: the run
    // holds on to the calls and the listeners it started with.
    std::shared_ptr<EventListeners> listeners = listeners_;
    std::shared_ptr<const std::vector<PersistentCall>> held = persistent_;
    const std::vector<PersistentCall>& calls = *held;
    World* world = findWorld();
    Log* log = world ? &world->engine().log() : nullptr;
    int unguarded = 0;
    // The counter belongs to the engine, so nesting is counted across different lists. Without a
    // world a local stands in and no limit applies.
    int& depth = world ? world->engine().eventDepth() : unguarded;
    // Runs at depths 0 to 63 go ahead; the 65th nested one is refused.
    if (depth >= MaxEventDepth) {
        std::string where = calls.empty() ? std::string("run-time listeners") : calls.front().source;
        if (log)
            log->error("event lists nested more than " + std::to_string(MaxEventDepth) +
                       " deep, probably wired in a loop; not running the list of " + where);
        return;
    }
    DepthGuard guard(depth);
    for (const PersistentCall& call : calls) {
        // Looked up anew for each call, since an earlier call may have destroyed the target.
        GameObject* target = call.target.get();
        if (!target) {
            if (log) log->warning("event call skipped: its target is gone (" + call.source + ")");
            continue;
        }
        if (!call.operation) continue;
        if (!call.type) {
            call.operation->call(*target, call.argument);
            continue;
        }
        Component* c = target->findComponent(*call.type);
        if (!c) {
            if (log)
                log->warning("event call skipped: " + target->path() + " has no " + call.type->name + " (" +
                                 call.source + ")",
                             target);
            continue;
        }
        call.operation->call(*c, call.argument);
    }
    // Uses the local pointer, because a call above may have destroyed this list.
    if (listeners) listeners->run();
}

} // namespace engine
