#pragma once

#include "engine/core/Object.h"
#include "engine/reflect/EventConnection.h"
#include "engine/reflect/Value.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class EventListeners;
class GameObject;
class World;
struct OperationInfo;
struct TypeInfo;

// One call wired in data: an operation of a component type (or of the object
// itself) on a target object, with an optional constant argument.
struct PersistentCall {
    Ref<GameObject> target;
    const TypeInfo* type = nullptr; // null: an operation of the GameObject itself
    const OperationInfo* operation = nullptr;
    Value argument;
    std::string source; // where it was written, "file: json path", for log lines
};

// An ordered list of calls: the persistent calls from data, then listeners added
// at run time. Removing run-time listeners leaves the data ones in place.
//
// A run-time listener belongs to an owner: once the owner is destroyed the
// listener is skipped and dropped; the returned connection ends it earlier.
// The list reaches its world (for the log and the nesting limit) through its
// targets and its listeners' owners.
//
// Copying a list copies its persistent calls only: run-time listeners belong
// to whoever added them, not to the copy.
class EventList {
public:
    using Listener = std::function<void()>;

    EventList();
    ~EventList();
    EventList(const EventList& other);
    EventList& operator=(const EventList& other);

    void invoke() const;

    EventConnection addListener(const Component& owner, Listener listener);
    EventConnection addListener(const GameObject& owner, Listener listener);
    // A listener without an owner: it stays until it is disconnected (tools and tests).
    EventConnection addListener(Listener listener);
    void removeAllListeners();

    void addPersistent(PersistentCall call);
    // Asks for the memory addPersistent() will write (a loader adding calls to many
    // lists in a row overlaps their cache misses this way).
    void prefetch() const { __builtin_prefetch(persistent_.get(), 1); }
    const std::vector<PersistentCall>& persistent() const { return *persistent_; }
    // For changing the calls; a run under way keeps the calls it started with.
    std::vector<PersistentCall>& persistent() { return writable(); }
    size_t listenerCount() const;
    bool empty() const { return persistent_->empty() && listenerCount() == 0; }

private:
    EventConnection connect(std::shared_ptr<LifeToken> owner, World* world, Listener listener);
    World* findWorld() const;

    std::vector<PersistentCall>& writable();

    // Shared by copies of the list and by a run under way (which so needs no copy of
    // its own); a change to a shared set makes this list its own copy first.
    std::shared_ptr<std::vector<PersistentCall>> persistent_;
    // Made on the first listener; shared with the connections and with a run
    // under way, so either may outlive the list.
    std::shared_ptr<EventListeners> listeners_;
    // The last world seen through a target or an owner, for when all are gone.
    mutable World* world_ = nullptr;
};

} // namespace engine
